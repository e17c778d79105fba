#pragma once

#include <cstddef>
#include <cstdint>

namespace nconvert {

// Reads exactly `count` bytes at `offset` of `fd` (pread, retried when interrupted); false when the
// file ends first or a read fails.
bool readExactly(int fd, uint8_t* buffer, size_t count, uint64_t offset);
// Writes exactly `count` bytes at `offset` of `fd` (pwrite, retried when interrupted).
bool writeExactly(int fd, const uint8_t* buffer, size_t count, uint64_t offset);
// The unsigned number of `size` bytes at `bytes`, stored in the given byte order.
uint64_t storedNumber(const uint8_t* bytes, int size, bool bigEndian);

} // namespace nconvert
