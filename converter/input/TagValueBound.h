#pragma once

#include "input/InputFile.h"

#include <cstdint>

namespace nconvert {

// The most bytes the tag values of one page may hold: kDefaultMaxTagValueMiB, or the whole number of
// MiB in VELMORA_MAX_TAG_MIB. Throws a usage Failure when that variable holds anything else.
uint64_t maxTagValueBytes();

// Reads the input's page directories as stored, before libtiff does, and throws a Failure naming the
// first page whose tag values (those of its EXIF and GPS directories included, a value referenced
// twice counted twice) pass `limit` bytes: libtiff would read them all, and the output would hold them
// all again. Strip and tile positions are not counted: they are part of the pixels' layout.
void checkTagValueBytes(const InputFile& input, uint64_t limit);

} // namespace nconvert
