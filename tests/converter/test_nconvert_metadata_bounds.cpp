// The tag values of one page are bounded before libtiff reads them: a small file whose tags all point
// at one large block is refused at once, naming the page and the limit; real blobs of several MiB
// pass; VELMORA_MAX_TAG_MIB sets another limit. Inputs are built byte by byte.
#include "HandBuiltTiff.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <tiffio.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

using Entry = HandBuiltTiff::Entry;

constexpr uint32_t kMiB = 1U << 20;
constexpr uint16_t kFirstPrivateTag = 60000;

// `count` private UNDEFINED tags of `bytes` bytes each, all pointing at the one block at `block`.
std::vector<Entry> sharedBlockTags(uint32_t block, uint32_t bytes, uint16_t count)
{
    std::vector<Entry> entries;
    for (uint16_t i = 0; i < count; ++i)
        entries.push_back({ uint16_t(kFirstPrivateTag + i), TIFF_UNDEFINED, {}, bytes, block });
    return entries;
}

// An 8 x 8 grey page with `extra` entries.
void addPage(HandBuiltTiff& tiff, std::vector<Entry> extra)
{
    const uint32_t pixels = tiff.addData(std::vector<uint8_t>(64, 0x80));
    std::vector<Entry> entries { { 256, TIFF_LONG, { 8 } }, { 257, TIFF_LONG, { 8 } },
        { 258, TIFF_SHORT, { 8 } }, { 259, TIFF_SHORT, { COMPRESSION_NONE } },
        { 262, TIFF_SHORT, { PHOTOMETRIC_MINISBLACK } }, { 273, TIFF_LONG, { pixels } },
        { 277, TIFF_SHORT, { 1 } }, { 278, TIFF_LONG, { 8 } }, { 279, TIFF_LONG, { 64 } } };
    entries.insert(entries.end(), extra.begin(), extra.end());
    tiff.addPage(std::move(entries));
}

uint32_t addBlock(HandBuiltTiff& tiff, uint32_t bytes)
{
    return tiff.addData(std::vector<uint8_t>(bytes, 0x5A));
}

// 80 tags of 1 MiB on one page.
HandBuiltTiff pageBomb()
{
    HandBuiltTiff tiff;
    addPage(tiff, sharedBlockTags(addBlock(tiff, kMiB), kMiB, 80));
    return tiff;
}

// 40 MiB in the page's directory and 40 MiB in its EXIF directory: each passes alone.
HandBuiltTiff exifBomb()
{
    HandBuiltTiff tiff;
    const uint32_t block = addBlock(tiff, kMiB);
    std::vector<Entry> exif = sharedBlockTags(block, kMiB, 40);
    for (Entry& entry : exif)
        entry.tag = uint16_t(entry.tag - kFirstPrivateTag + 50000);
    const uint32_t exifOffset = tiff.addDirectory(std::move(exif));
    std::vector<Entry> page = sharedBlockTags(block, kMiB, 40);
    page.push_back({ TIFFTAG_EXIFIFD, TIFF_LONG, { exifOffset } });
    addPage(tiff, std::move(page));
    return tiff;
}

// A harmless first page, then the 80 MiB page.
HandBuiltTiff secondPageBomb()
{
    HandBuiltTiff tiff;
    addPage(tiff, {});
    addPage(tiff, sharedBlockTags(addBlock(tiff, kMiB), kMiB, 80));
    return tiff;
}

// Blobs as real files carry them: a 12 MiB private block, 6 MiB of XMP and a 3 MiB ICC profile.
HandBuiltTiff largeBlobs()
{
    HandBuiltTiff tiff;
    std::vector<Entry> blobs = sharedBlockTags(addBlock(tiff, 12 * kMiB), 12 * kMiB, 1);
    blobs.push_back({ TIFFTAG_XMLPACKET, TIFF_BYTE, {}, 6 * kMiB, addBlock(tiff, 6 * kMiB) });
    blobs.push_back({ TIFFTAG_ICCPROFILE, TIFF_UNDEFINED, {}, 3 * kMiB, addBlock(tiff, 3 * kMiB) });
    addPage(tiff, std::move(blobs));
    return tiff;
}

// Three tags of 1 MiB.
HandBuiltTiff threeMiB()
{
    HandBuiltTiff tiff;
    addPage(tiff, sharedBlockTags(addBlock(tiff, kMiB), kMiB, 3));
    return tiff;
}

struct BoundCase {
    const char* what;
    HandBuiltTiff (*input)();
    const char* limitMiB; // VELMORA_MAX_TAG_MIB, or null to leave it unset
    int exitCode;
    const char* message; // in the output, or null when it converts
};

const BoundCase kCases[] = {
    { "80 MiB on one page", pageBomb, nullptr, 1,
        "cannot read input: page 1 has more than 80 MiB of tag values; the limit is 64 MiB "
        "(VELMORA_MAX_TAG_MIB)" },
    { "the EXIF directory counts with its page", exifBomb, nullptr, 1,
        "cannot read input: page 1 has more than 80 MiB of tag values; the limit is 64 MiB" },
    { "every page is checked", secondPageBomb, nullptr, 1,
        "cannot read input: page 2 has more than 80 MiB of tag values" },
    { "real blobs pass", largeBlobs, nullptr, 0, nullptr },
    { "a lower limit", threeMiB, "2", 1, "page 1 has more than 3 MiB of tag values; the limit is 2 MiB" },
    { "a higher limit", threeMiB, "4", 0, nullptr },
    { "a limit that is no number", threeMiB, "4x", 2,
        "VELMORA_MAX_TAG_MIB must be a whole number of MiB from 1 to 1048576" },
};

// The tags of the first page, by tag number, with their counts, as tiffdump lists them.
std::string tiffdumpText(const std::string& path)
{
    return runProcess({ "tiffdump", path }).output;
}

TEST(TagValueBound, RefusedAboveTheLimitKeptBelow)
{
    char pattern[] = "/tmp/nconvert-tag-bound-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string input = folder + "/in.tif";
    const std::string output = folder + "/out.tif";
    for (const BoundCase& c : kCases) {
        SCOPED_TRACE(c.what);
        writeBytes(input, c.input().bytes());
        std::vector<std::string> argv { "env", "-u", "VELMORA_MAX_TAG_MIB" };
        if (c.limitMiB)
            argv.push_back(std::string("VELMORA_MAX_TAG_MIB=") + c.limitMiB);
        argv.insert(
            argv.end(), { converterPath(), "-out", "tiff", "-multi", "-c", "1", "-o", output, input });
        const ProcessResult result = runProcess(argv);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        if (c.message) {
            EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
            EXPECT_FALSE(fs::exists(output));
            continue;
        }
        // Every value is kept: tiffdump lists the same tags with the same counts.
        const std::string stored = tiffdumpText(input);
        const std::string written = tiffdumpText(output);
        const std::vector<const char*> tags = c.input == largeBlobs
            ? std::vector<const char*> { "60000 (0xea60) UNDEFINED (7) 12582912<",
                  "700 (0x2bc) BYTE (1) 6291456<", "ICC Profile (34675) UNDEFINED (7) 3145728<" }
            : std::vector<const char*> { "60002 (0xea62) UNDEFINED (7) 1048576<" };
        for (const char* tag : tags) {
            ASSERT_NE(stored.find(tag), std::string::npos) << tag << "\n" << stored;
            EXPECT_NE(written.find(tag), std::string::npos) << tag << "\n" << written;
        }
        fs::remove(output);
    }
    fs::remove_all(folder);
}

} // namespace
