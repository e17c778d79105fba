#pragma once

#include <cstdint>

namespace nconvert {

// Caps that keep memory and time bounded on hostile input.
inline constexpr int64_t kMaxLibtiffAllocation = 256LL << 20; // one libtiff allocation
inline constexpr uint32_t kMaxPages = 100000;
inline constexpr uint64_t kMaxPixelsPerPage = 1ULL << 31;
inline constexpr uint64_t kMaxRowBytes = 8ULL << 20; // one decoded row of one plane
inline constexpr uint64_t kMaxStripBytes = 8ULL << 20; // decoded, unless one row is longer
inline constexpr uint64_t kMaxBandBytes = 64ULL << 20; // rows buffered per plane (tile rows)
inline constexpr uint64_t kMaxTileBytes = kMaxLibtiffAllocation; // one decoded input tile, padding included
inline constexpr uint64_t kTargetStripBytes = 512ULL << 10; // decoded bytes per output strip
// LZW's and Deflate's output keeps shrinking up to strips of a few MiB; 2 MiB gets most of it.
inline constexpr uint64_t kLargeStripBytes = 2ULL << 20;
inline constexpr uint64_t kMaxWholePageStripBytes = 32ULL << 20; // CCITT strip: whole page up to this
inline constexpr uint16_t kMaxSeparatePlanes = 16;
// Decoded bytes per file (every page's samples as stored, tiles with their padding): any file may
// decode kDecodedBytesPerFile (the largest 8-bit grey page the pixel cap allows), plus
// kDecodedBytesPerStoredByte for each distinct byte its strips and tiles store; strips or tiles that
// share stored bytes count them once. The ratio lies above what LZW, Deflate (1032:1), JPEG, PackBits
// and CCITT pages up to 4096 pixels wide reach on blank data; the allowance covers blank bilevel pages
// of any size, and tiles that share one stored blank tile. VELMORA_MAX_DECODED_GIB replaces the allowance.
inline constexpr uint64_t kDecodedBytesPerFile = 2ULL << 30;
inline constexpr uint64_t kDecodedBytesPerStoredByte = 4096;
inline constexpr const char* kDecodedAllowanceVariable = "VELMORA_MAX_DECODED_GIB";
inline constexpr uint64_t kMaxDecodedAllowanceGib = 1ULL << 20;
// The tag values of one page (its directory, EXIF and GPS directories), in MiB; VELMORA_MAX_TAG_MIB
// sets another.
inline constexpr uint64_t kDefaultMaxTagValueMiB = 64;

} // namespace nconvert
