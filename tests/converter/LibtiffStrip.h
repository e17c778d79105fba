#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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
// Whether libtiff reports an error or a warning decoding `stream` as the one strip `fields` describe.
bool libtiffComplainsAbout(const StripFields& fields, const std::vector<uint8_t>& stream, size_t size);

// A page of raw strips (or tiles, when the fields make it tiled), stored as they are.
struct RawPage {
    StripFields fields;
    std::vector<std::vector<uint8_t>> strips;
};

// Writes `pages` through libtiff; false when libtiff refuses.
bool writeRawPages(const std::string& path, const std::vector<RawPage>& pages);

} // namespace nconvert_test
