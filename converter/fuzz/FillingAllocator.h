#pragma once

#include <atomic>

namespace fuzz {

// The byte every later allocation through operator new starts filled with (FillingAllocator.cpp).
extern std::atomic<unsigned char> fillByte;

} // namespace fuzz
