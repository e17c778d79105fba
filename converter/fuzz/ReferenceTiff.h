#pragma once

// libtiff's own reading of a TIFF held in memory: the reference the fuzz targets judge the converter
// by. Uses no code of the converter.

#include <cstdint>
#include <string>
#include <tiffio.h>
#include <vector>

namespace fuzz {

// A TIFF in memory, opened through libtiff's client interface. Every error and warning libtiff
// reports on a handle lands in `messages`; `pixelMessages` counts those while image data is read.
class MemoryTiff {
public:
    MemoryTiff() = default;
    explicit MemoryTiff(std::vector<uint8_t> bytes)
        : data(std::move(bytes))
    {
    }
    // "r" reads `data`, "w" starts it afresh. Null when libtiff cannot open it.
    TIFF* open(const char* mode);

    std::vector<uint8_t> data;
    uint64_t position = 0;
    std::vector<std::string> messages;
    bool readingPixels = false;
    int pixelMessages = 0;
};

// One page decoded by libtiff: samples of contiguous rows (separate planes interleaved, tiles
// assembled), each row padded to a whole byte. JPEG-compressed YCbCr is read as RGB.
struct ReferencePage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;
    uint16_t sampleFormat = 1;
    uint16_t photometric = 0;
    uint16_t compression = 1;
    bool ycbcrSubsampled = false;
    std::vector<uint16_t> colormap; // red, green, blue entries one after another
    std::vector<uint8_t> samples;

    uint64_t rowBytes() const { return (uint64_t(width) * samplesPerPixel * bitsPerSample + 7) / 8; }
    // Stored samples that only libtiff's RGBA interface turns into colours (YCbCr not read through
    // the JPEG codec, old-style JPEG).
    bool comparedAsRgba() const;
};

enum class Verdict {
    Clean, // every strip or tile of every page decoded whole, completely and without a message
    Damaged, // libtiff could not open it, read a directory, or decode image data without a message
    Unchecked, // beyond this reference's limits (too large, too many pages or strips)
};

struct ReferenceRead {
    Verdict verdict = Verdict::Unchecked;
    std::string problem;
    std::vector<ReferencePage> pages;
};

ReferenceRead readReference(const std::vector<uint8_t>& file);

// libtiff's RGBA rendering of page `index` (top row first), empty when it cannot render it.
std::vector<uint32_t> readRgba(const std::vector<uint8_t>& file, uint32_t index);

// Installs handlers that keep libtiff's process-wide messages off stderr.
void silenceLibtiff();

} // namespace fuzz
