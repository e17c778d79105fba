#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <tiffio.h>
#include <vector>

namespace nconvert_test {

// Sets a one-strip image's fields (size, samples, compression, codec options) on a TIFF being written.
using StripFields = std::function<void(TIFF*)>;

// One strip through libtiff, in a private folder that is removed afterwards; empty when libtiff fails.
// libtiff encodes `pixels`; returns its raw strip.
std::vector<uint8_t> libtiffEncodeStrip(const StripFields& fields, const std::vector<uint8_t>& pixels);
// `stream` written as the raw strip; returns the `size` bytes libtiff decodes from it.
std::vector<uint8_t> libtiffDecodeStrip(
    const StripFields& fields, const std::vector<uint8_t>& stream, size_t size);

} // namespace nconvert_test
