#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One uncompressed page as it goes into a sample file.
struct SamplePage {
    int width = 0;
    int height = 0;
    int bitsPerSample = 8; // 1 for black-and-white
    int samplesPerPixel = 1; // 3 for RGB
    std::uint16_t photometric = 1; // PHOTOMETRIC_* value
    double dpi = 150;
    std::string description;
    std::vector<std::uint8_t> pixels; // rows packed, no padding between bytes of a row

    size_t rowBytes() const { return (static_cast<size_t>(width) * bitsPerSample * samplesPerPixel + 7) / 8; }
};

// Writes the pages as one uncompressed TIFF (several pages make a multi-page
// file). The file is written beside `path` and renamed over it when complete.
// Returns false (and leaves nothing behind) on failure.
bool writeSampleTiff(const std::string& path, const std::vector<SamplePage>& pages);
