// libFuzzer target for the whole read-and-convert path, judged by libtiff's own reading. The first input
// byte picks the compression number, the rest is the TIFF file, converted exactly as the program does.
//  - Input that libtiff cannot read without a message on its image data, or whose strips or tiles libtiff
//    does not fill completely when decoding them whole, must not yield an output, whichever reading
//    path the converter takes for its layout.
//  - An output is read by libtiff without any message, with the input's page count and page sizes.
//  - Under a lossless method its pixels equal libtiff's decode of the input.
//  - Converted again with every allocation filled otherwise, it gives the same bytes.
//  - A converted input decodes, as libtiff counts it, within the converter's bound on decoded bytes.
//  - Its tag values stay within the bound, and its copied tags keep their stored values or are named in
//    a notice (MetadataJudge).
#include "DecodedBound.h"
#include "FillingAllocator.h"
#include "MetadataJudge.h"
#include "ReferenceTiff.h"
#include "common/Diagnostics.h"
#include "common/Failure.h"
#include "pipeline/Converter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/nconvert-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

std::vector<std::string> lastNotices; // of the last conversion that succeeded

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_convert: %s\n", what.c_str());
    std::abort();
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

bool isLossless(int method)
{
    return method != 8;
}

bool sameSamples(const fuzz::ReferencePage& in, const fuzz::ReferencePage& out)
{
    return in.bitsPerSample == out.bitsPerSample && in.samplesPerPixel == out.samplesPerPixel
        && in.sampleFormat == out.sampleFormat && in.photometric == out.photometric;
}

// Colours without alpha: the converter keeps no alpha where it renders through libtiff's RGBA path.
void compareRgba(const std::vector<uint8_t>& input, const std::vector<uint8_t>& output, uint32_t page)
{
    std::vector<uint32_t> a = fuzz::readRgba(input, page);
    std::vector<uint32_t> b = fuzz::readRgba(output, page);
    if (a.empty())
        return; // libtiff renders no colours for it: nothing to compare with
    if (a.size() != b.size())
        fail("page " + std::to_string(page + 1) + ": the output renders no colours of that size");
    for (size_t i = 0; i < a.size(); ++i) {
        if ((a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF))
            fail("page " + std::to_string(page + 1) + ": pixel " + std::to_string(i) + " changed colour");
    }
}

void comparePages(const std::vector<uint8_t>& input, const fuzz::ReferenceRead& in,
    const std::vector<uint8_t>& output, const fuzz::ReferenceRead& out, int method)
{
    if (out.pages.size() != in.pages.size())
        fail("page count " + std::to_string(in.pages.size()) + " became " + std::to_string(out.pages.size()));
    for (uint32_t i = 0; i < in.pages.size(); ++i) {
        const fuzz::ReferencePage& a = in.pages[i];
        const fuzz::ReferencePage& b = out.pages[i];
        if (a.width != b.width || a.height != b.height)
            fail("page " + std::to_string(i + 1) + " changed size");
        if (!isLossless(method))
            continue;
        if (a.comparedAsRgba() || !sameSamples(a, b)) {
            compareRgba(input, output, i);
            continue;
        }
        if (a.samples != b.samples)
            fail("page " + std::to_string(i + 1) + ": samples changed under a lossless method");
        if (a.photometric == PHOTOMETRIC_PALETTE && a.colormap != b.colormap)
            fail("page " + std::to_string(i + 1) + ": colour map changed");
    }
}

// One conversion with every new allocation filled with `fill`; the output's bytes, none when refused.
std::optional<std::vector<uint8_t>> convertOnce(
    int method, const std::string& inputPath, const std::string& outputPath, unsigned char fill)
{
    unlink(outputPath.c_str());
    fuzz::fillByte = fill;
    bool converted = false;
    try {
        lastNotices = nconvert::convert(nconvert::Request { method, outputPath, inputPath }).notices;
        converted = true;
    } catch (const nconvert::Failure&) {
    }
    fuzz::fillByte = 0;
    const bool outputExists = access(outputPath.c_str(), F_OK) == 0;
    if (!converted && outputExists)
        fail("a refused conversion left an output");
    if (!converted)
        return std::nullopt;
    if (!outputExists)
        fail("a conversion reported success without an output");
    std::vector<uint8_t> output = readFile(outputPath);
    if (const std::optional<std::string> finding = fuzz::judgeMetadata(inputPath, outputPath, lastNotices))
        fail(*finding);
    unlink(outputPath.c_str());
    return output;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    fuzz::silenceLibtiff();
    nconvert::silenceGlobalLibtiffHandlers();
    const int method = data[0] % 10;
    const std::vector<uint8_t> input(data + 1, data + size);
    const std::string inputPath = scratchFolder() + "/in.tif";
    const std::string outputPath = scratchFolder() + "/out.tif";
    {
        std::ofstream file(inputPath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    }
    const std::optional<std::vector<uint8_t>> output = convertOnce(method, inputPath, outputPath, 0x00);
    if (!output)
        return 0;
    // Memory filled otherwise must not change a byte of the output.
    if (convertOnce(method, inputPath, outputPath, 0xFF) != output)
        fail("the output depends on memory the converter never wrote");

    if (const std::optional<std::string> beyond = fuzz::decodedBeyondBound(input))
        fail(*beyond);

    const fuzz::ReferenceRead in = fuzz::readReference(input);
    if (in.verdict == fuzz::Verdict::Damaged)
        fail("converted an input libtiff calls damaged: " + in.problem);
    const fuzz::ReferenceRead out = fuzz::readReference(*output);
    if (out.verdict == fuzz::Verdict::Damaged)
        fail("libtiff calls the output damaged: " + out.problem);
    if (in.verdict == fuzz::Verdict::Clean && out.verdict == fuzz::Verdict::Clean)
        comparePages(input, in, *output, out, method);
    return 0;
}
