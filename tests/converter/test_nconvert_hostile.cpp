// Damaged, hostile and odd inputs, odd paths, the usage text and interruption: the converter fails
// cleanly (non-zero, one reason, nothing at the output path, no temporary file, input untouched)
// or, for odd but valid paths, converts. Damaged data is refused in every layout (one strip, several
// strips, several pages), and so are pages whose codec cannot fill the rows they declare.
#include "FaxFixtures.h"
#include "Oracles.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tiffio.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

// Each call makes a fresh, uniquely named folder under /tmp. mkdtemp replaces the trailing XXXXXX
// in place, which is why the pattern is a writable array and not a string literal.
std::string makeScratchFolder()
{
    char pattern[] = "/tmp/nconvert-hostile-XXXXXX";
    return mkdtemp(pattern);
}

// Names are sorted so a listing can be compared with an expected vector whatever order
// directory_iterator yields. The tests read an empty listing as proof that no output and no
// temporary file were left.
std::vector<std::string> listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Offset of the directory of `page`, counted from 0 as TIFFSetDirectory counts. It is read through
// libtiff so the writers below can damage the exact bytes of the directory chain.
uint64_t directoryOffset(const std::string& path, int page)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    TIFFSetDirectory(tif, tdir_t(page));
    const uint64_t offset = TIFFCurrentDirOffset(tif);
    TIFFClose(tif);
    return offset;
}

// File offset where strip `strip` of page `page` begins, so its data can be overwritten in place.
uint64_t stripOffset(const std::string& path, int page, uint32_t strip)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    TIFFSetDirectory(tif, tdir_t(page));
    const uint64_t offset = TIFFGetStrileOffset(tif, strip);
    TIFFClose(tif);
    return offset;
}

// Stores the low `size` bytes of `value`, least significant first, and drops the higher ones. For
// example, 0x12345 with size 2 becomes the bytes 0x45, 0x23.
void putLe(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// One 12-byte classic directory entry: tag, type, count and the value held in the entry's own
// value field.
struct Entry {
    uint16_t tag, type; // type 3: SHORT, 4: LONG
    uint32_t count, value;
};

// A little-endian classic TIFF of one directory holding `entries` (in tag order), after 64 bytes of
// data from offset 8 on.
std::vector<uint8_t> handMadeTiff(const std::vector<Entry>& entries)
{
    // The directory follows the 8-byte header and 64 filler bytes, so a data offset of 8 points
    // into that filler.
    const uint32_t ifd = 8 + 64;
    // Sized for the header, the directory (a 2-byte count, 12 bytes per entry, a 4-byte next
    // offset) and the filler. Every byte not written below stays 0x55, so the data at offset 8
    // reads as 0x55 pixels.
    std::vector<uint8_t> bytes(ifd + 2 + entries.size() * 12 + 4, 0x55);
    bytes[0] = 'I', bytes[1] = 'I';
    // Version 42 after "II" marks a little-endian classic TIFF. Offset 4 holds where the first
    // directory starts.
    putLe(bytes, 2, 42, 2);
    putLe(bytes, 4, ifd, 4);
    putLe(bytes, ifd, entries.size(), 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = ifd + 2 + i * 12;
        putLe(bytes, at, entries[i].tag, 2);
        putLe(bytes, at + 2, entries[i].type, 2);
        putLe(bytes, at + 4, entries[i].count, 4);
        // A SHORT value fills the first 2 bytes of the 4-byte value field and a LONG fills all 4.
        // The values fit inline because every caller passes a count of 1.
        putLe(bytes, at + 8, entries[i].value, entries[i].type == 3 ? 2 : 4);
    }
    // A next-directory offset of zero ends the chain after this one directory.
    putLe(bytes, bytes.size() - 4, 0, 4);
    return bytes;
}

// One 8-bit grey page of the given size and one strip that points at `stripBytes` bytes of data
// (which the file may not hold).
std::vector<uint8_t> handMadeTiff(
    uint32_t width, uint32_t height, uint32_t stripBytes, uint16_t photometric = 1)
{
    // The tags, in order, are width, length, 8 bits, compression 1, photometric, strip offset 8,
    // one sample, rows per strip equal to the height (one strip) and the strip's byte count. The
    // file holds only 64 data bytes, so 40000 x 40000 with 1600000000 strip bytes declares data
    // the file does not have.
    return handMadeTiff({ { 256, 4, 1, width }, { 257, 4, 1, height }, { 258, 3, 1, 8 }, { 259, 3, 1, 1 },
        { 262, 3, 1, photometric }, { 273, 4, 1, 8 }, { 277, 3, 1, 1 }, { 278, 4, 1, height },
        { 279, 4, 1, stripBytes } });
}

// A one-pixel page in one tile of `tileWidth` x 16 pixels, of which the file holds 16 bytes.
std::vector<uint8_t> handMadeTiledTiff(uint32_t tileWidth)
{
    // Tags 322 to 325 give the tile width, a tile length of 16, tile offset 8 and a tile byte
    // count of 16. With a width of 1 << 28, one 16-row tile of 8-bit pixels would take 2^32 bytes
    // for a one-pixel image, and 1 << 30 would take 2^34.
    return handMadeTiff({ { 256, 4, 1, 1 }, { 257, 4, 1, 1 }, { 258, 3, 1, 8 }, { 259, 3, 1, 1 },
        { 262, 3, 1, 1 }, { 277, 3, 1, 1 }, { 322, 4, 1, tileWidth }, { 323, 4, 1, 16 }, { 324, 4, 1, 8 },
        { 325, 4, 1, 16 } });
}

// A one-strip page `layout` describes, whose strip codes four rows of 16 pixels.
void writeFaxPage(const std::string& path, const FaxLayout& layout)
{
    // One page with one strip whose fields come from `layout`, so changing samplesPerPixel or
    // bitsPerSample gives a page the strip's codes cannot fill.
    ASSERT_TRUE(writeRawPages(path, { { faxFields(layout), { passModeG4Strip() } } }));
}

// Two rows of 4 pixels in ThunderScan's raw 4-bit codes, declared as three samples per pixel.
void writeThunderScanThreeSamples(const std::string& path)
{
    // Only the directory fields are set here. writeRawPages stores the strip bytes as given, so
    // libtiff's ThunderScan decoder meets them only when the file is read.
    const StripFields fields = [](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 4);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_THUNDERSCAN);
    };
    // The strip is these eight code bytes, stored raw under a declaration of three 4-bit samples
    // per pixel.
    ASSERT_TRUE(writeRawPages(path, { { fields, { { 0xC5, 0xCA, 0xC3, 0xCF, 0xC1, 0xC2, 0xC3, 0xC4 } } } }));
}

// A hostile input: a name used for the test, the file and its listing; a writer that creates it at
// the path; and whether the refusal must say "not a TIFF file".
struct BadInput {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool saysNotTiff = false;
};

void writeValid(const std::string& path)
{
    ASSERT_TRUE(writeFixture(path, plainMultiPage()));
}

// Built once through badInputs. The test parameter is an index into this vector, and each name
// becomes a test name, so names must be unique and valid as test names.
std::vector<BadInput> makeBadInputs()
{
    return {
        { "truncated",
            [](const std::string& p) {
                writeValid(p);
                auto bytes = readBytes(p);
                // Keeps the first 60% of the file's bytes, cutting into the later pages' data or
                // directories.
                bytes.resize(bytes.size() * 6 / 10);
                writeBytes(p, bytes);
            } },
        { "header_only",
            [](const std::string& p) {
                writeBytes(p, { 'I', 'I', 42, 0, 8, 0, 0, 0 });
            } },
        { "corrupt_strip_data",
            [](const std::string& p) {
                writeValid(p);
                auto bytes = readBytes(p);
                std::mt19937 random(7);
                // Overwrites 200 bytes starting at strip 2 of the second page. The fixed seed 7
                // damages them the same way on every run.
                const uint64_t at = stripOffset(p, 1, 2);
                for (size_t i = 0; i < 200; ++i)
                    bytes[at + i] = uint8_t(random());
                writeBytes(p, bytes);
            } },
        { "ifd_loop",
            [](const std::string& p) {
                writeValid(p);
                auto bytes = readBytes(p);
                const uint64_t second = directoryOffset(p, 1);
                const uint64_t count = bytes[second] | bytes[second + 1] << 8;
                // Points the second directory's next-directory offset back at the first directory,
                // so the chain loops.
                putLe(bytes, second + 2 + count * 12, directoryOffset(p, 0), 4);
                writeBytes(p, bytes);
            } },
        { "broken_next_directory",
            [](const std::string& p) {
                writeValid(p);
                auto bytes = readBytes(p);
                const uint64_t last = directoryOffset(p, 2);
                const uint64_t count = bytes[last] | bytes[last + 1] << 8;
                // Points the third page's next-directory offset 1000 bytes past the end of the
                // file.
                putLe(bytes, last + 2 + count * 12, bytes.size() + 1000, 4);
                writeBytes(p, bytes);
            } },
        { "huge_declared_size",
            [](const std::string& p) { writeBytes(p, handMadeTiff(60000, 60000, 100)); } },
        { "large_size_missing_data",
            [](const std::string& p) { writeBytes(p, handMadeTiff(40000, 40000, 1600000000)); } },
        { "palette_without_colour_map",
            [](const std::string& p) { writeBytes(p, handMadeTiff(4, 4, 16, 3)); } },
        { "huge_tile_width", [](const std::string& p) { writeBytes(p, handMadeTiledTiff(1U << 28)); } },
        { "huger_tile_width", [](const std::string& p) { writeBytes(p, handMadeTiledTiff(1U << 30)); } },
        { "fax_of_three_samples",
            [](const std::string& p) {
                FaxLayout layout;
                layout.samplesPerPixel = 3;
                writeFaxPage(p, layout);
            } },
        { "fax_of_eight_bits",
            [](const std::string& p) {
                FaxLayout layout;
                layout.bitsPerSample = 8;
                writeFaxPage(p, layout);
            } },
        { "thunderscan_of_three_samples", writeThunderScanThreeSamples },
        { "g4_damaged_strip_of_several",
            [](const std::string& p) { ASSERT_TRUE(writeDamagedFax(p, COMPRESSION_CCITTFAX4, 0, true)); } },
        { "g4_row_too_long_in_strip_of_several",
            [](const std::string& p) {
                ASSERT_TRUE(writeDamagedFax(p, COMPRESSION_CCITTFAX4, 0, true, 3, kG4RowOnePixelTooLong));
            } },
        { "g4_row_too_long_in_page_of_several",
            [](const std::string& p) {
                ASSERT_TRUE(writeDamagedFax(p, COMPRESSION_CCITTFAX4, 0, false, 3, kG4RowOnePixelTooLong));
            } },
        { "g4_row_too_long_in_only_strip",
            [](const std::string& p) {
                ASSERT_TRUE(writeDamagedFax(p, COMPRESSION_CCITTFAX4, 0, true, 1, kG4RowOnePixelTooLong));
            } },
        { "g3_2d_row_too_long_in_strip_of_several",
            [](const std::string& p) {
                ASSERT_TRUE(writeDamagedFax(
                    p, COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, true, 3, kG3TwoDRowOnePixelTooLong));
            } },
        { "g3_2d_row_too_long_in_page_of_several",
            [](const std::string& p) {
                ASSERT_TRUE(writeDamagedFax(
                    p, COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, false, 3, kG3TwoDRowOnePixelTooLong));
            } },
        { "png",
            [](const std::string& p) {
                // Starts with the PNG signature instead of a TIFF byte order, so the reason must
                // say the file is not a TIFF.
                writeBytes(p, { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13 });
            },
            true },
        { "jpeg",
            [](const std::string& p) {
                writeBytes(p, { 0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0 });
            },
            true },
        { "text",
            [](const std::string& p) {
                writeBytes(p, { 'h', 'e', 'l', 'l', 'o', ' ', 't', 'i', 'f', 'f', '\n' });
            },
            true },
        { "empty", [](const std::string& p) { writeBytes(p, {}); }, true },
        { "folder", [](const std::string& p) { fs::create_directory(p); }, true },
        { "named_pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true },
    };
}

const std::vector<BadInput>& badInputs()
{
    // Static, so the instantiation's name generator and the test body index the same vector.
    static const std::vector<BadInput> inputs = makeBadInputs();
    return inputs;
}

class BadInputs : public testing::TestWithParam<size_t> { };

TEST_P(BadInputs, FailCleanlyWithoutOutput)
{
    const BadInput& bad = badInputs()[GetParam()];
    const std::string inFolder = makeScratchFolder();
    const std::string outFolder = makeScratchFolder();
    const std::string input = inFolder + "/" + bad.name + ".tif";
    bad.make(input);
    // Folders and pipes cannot be read as bytes, so the before and after copies are compared only
    // for regular files.
    const bool regular = fs::is_regular_file(input);
    const auto before = regular ? readBytes(input) : std::vector<uint8_t>();

    // Every method converts into the same output path, which must still be absent after each run.
    for (int method : { 0, 2, 4, 8 }) {
        SCOPED_TRACE("method " + std::to_string(method));
        const std::string output = outFolder + "/out.tif";
        const ProcessResult result = runConverter(method, output, input);
        EXPECT_FALSE(result.timedOut);
        EXPECT_NE(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.signal, 0);
        EXPECT_FALSE(fs::exists(output));
        EXPECT_TRUE(listing(outFolder).empty());
        // Exactly one newline: the failure gives one line of reason and no further messages.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        if (bad.saysNotTiff) {
            EXPECT_NE(result.output.find("not a TIFF file"), std::string::npos) << result.output;
        }
    }
    // The input folder must hold only the input, so nothing was written beside it, not even a
    // temporary file.
    EXPECT_EQ(listing(inFolder), std::vector<std::string> { std::string(bad.name) + ".tif" });
    if (regular) {
        EXPECT_EQ(readBytes(input), before);
    }
    fs::remove_all(inFolder);
    fs::remove_all(outFolder);
}

// The parameters are the indices 0 to size-1. Test names come from BadInput::name rather than from
// the index.
INSTANTIATE_TEST_SUITE_P(Hostile, BadInputs, testing::Range<size_t>(0, badInputs().size()),
    [](const testing::TestParamInfo<size_t>& info) { return std::string(badInputs()[info.param].name); });

TEST(OddPaths, BlanksQuotesLeadingDashAndUnicodeConvert)
{
    const std::string folder = makeScratchFolder();
    // Names with a blank, quotes, a leading dash that could pass for an option, UTF-8 characters
    // and shell signs.
    const std::vector<std::string> names = { "with blank.tif", "quote\"d 'name'.tif", "-leading-dash.tif",
        "\xc3\x9cnic\xc3\xb8"
        "de \xe6\x97\xa5\xe6\x9c\xac.tif",
        "#%$ signs.tif" };
    // The output folder's own name also holds a blank and a non-ASCII character, so both paths are
    // odd.
    fs::create_directory(folder + "/sub folder \xc3\xa9");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string input = folder + "/" + name;
        const std::string output = folder + "/sub folder \xc3\xa9/" + name;
        ASSERT_TRUE(writeFixture(input, plainMultiPage()));
        const ProcessResult result = runConverter(3, output, input);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // The fixture's three pages must all arrive, with no pixel difference from the input.
        EXPECT_EQ(tiffinfoPages(output).size(), 3U);
        EXPECT_EQ(imageMagickDifference(input, output, 2), "0");
    }
    fs::remove_all(folder);
}

TEST(OddPaths, MissingOutputFolderFailsWithoutCreatingAnything)
{
    const std::string folder = makeScratchFolder();
    const std::string input = folder + "/in.tif";
    ASSERT_TRUE(writeFixture(input, plainMultiPage()));
    // The output's parent folder does not exist, and the converter must not create it.
    const ProcessResult result = runConverter(2, folder + "/missing/out.tif", input);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(listing(folder), std::vector<std::string> { "in.tif" });
    fs::remove_all(folder);
}

TEST(NotApplicable, NamesThePageTheMethodCannotEncodeAndWritesNothing)
{
    const std::string folder = makeScratchFolder();
    const std::string input = folder + "/mixed.tif";
    FixtureRecipe bilevel;
    bilevel.bitsPerSample = 1;
    bilevel.photometric = PHOTOMETRIC_MINISWHITE;
    FixtureRecipe grey;
    FixtureRecipe rgb;
    rgb.samplesPerPixel = 3;
    rgb.photometric = PHOTOMETRIC_RGB;
    // The pages are bilevel, grey and RGB, in that order. The messages count pages from 1.
    ASSERT_TRUE(writeMixedFixture(input, { bilevel, grey, rgb }));
    const struct {
        int method;
        const char* message;
    } cases[] = {
        { 7, "CCITT G4 needs a black-and-white image (page 2 has 8-bit grey)\n" },
        { 5, "CCITT G3 needs a black-and-white image (page 2 has 8-bit grey)\n" },
        { 8, "JPEG needs an 8-bit RGB or CMYK image without alpha (page 1 has 1-bit black-and-white)\n" },
    };
    for (const auto& c : cases) {
        const ProcessResult result = runConverter(c.method, folder + "/out.tif", input);
        // Exit code 3 marks a page the method cannot encode, apart from the code 2 that the usage
        // test expects.
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_EQ(result.output, c.message);
        // Checked after every method, so an output or temporary file left by any one run is
        // caught.
        EXPECT_EQ(listing(folder), std::vector<std::string> { "mixed.tif" });
    }
    // Method 4 accepts all three page kinds and keeps all three pages.
    const ProcessResult lossless = runConverter(4, folder + "/out.tif", input);
    EXPECT_EQ(lossless.exitCode, 0) << lossless.output;
    EXPECT_EQ(tiffinfoPages(folder + "/out.tif").size(), 3U);
    fs::remove_all(folder);
}

TEST(Usage, WrongArgumentsPrintUsageAndExitTwo)
{
    const std::string folder = makeScratchFolder();
    const std::string input = folder + "/in.tif";
    const std::string output = folder + "/out.tif";
    ASSERT_TRUE(writeFixture(input, plainMultiPage()));
    const std::string nc = converterPath();
    // Each entry is wrong in one way: help, no arguments, compression 10, -1 or x, output format
    // png, -multi after -c, no input, or an extra argument.
    const std::vector<std::vector<std::string>> wrong = {
        { nc, "-h" },
        { nc },
        { nc, "-out", "tiff", "-multi", "-c", "10", "-o", output, input },
        { nc, "-out", "tiff", "-multi", "-c", "-1", "-o", output, input },
        { nc, "-out", "tiff", "-multi", "-c", "x", "-o", output, input },
        { nc, "-out", "png", "-multi", "-c", "2", "-o", output, input },
        { nc, "-out", "tiff", "-c", "2", "-multi", "-o", output, input },
        { nc, "-out", "tiff", "-multi", "-c", "2", "-o", output },
        { nc, "-out", "tiff", "-multi", "-c", "2", "-o", output, input, "extra" },
    };
    for (const auto& argv : wrong) {
        const ProcessResult result = runProcess(argv);
        // Prints the argument count to show which entry failed.
        EXPECT_EQ(result.exitCode, 2) << argv.size();
        EXPECT_NE(
            result.output.find("usage: nconvert -out tiff -multi -c N -o OUTPUT INPUT"), std::string::npos);
        EXPECT_NE(result.output.find("quality 85"), std::string::npos);
        EXPECT_FALSE(fs::exists(output));
    }
    fs::remove_all(folder);
}

// The folder the running converter writes into, and whether the signal caught it mid-run.
std::string g_interruptedFolder;
// Shared with terminateMidConversion, which is given only the converter's pid.
std::string g_interruptedOutput;
bool g_caughtMidRun = false;

// A temporary output is recognised by the ".nconvert-" prefix, since rfind at position 0 tests
// only the start of the name. The error_code overload makes a missing folder read as holding no
// temporary file instead of throwing.
bool holdsTemporaryOutput(const std::string& folder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind(".nconvert-", 0) == 0)
            return true;
    }
    return false;
}

// Waits until the converter's temporary output exists beside OUTPUT, stops the converter there, and
// sends SIGTERM only when it is stopped with the temporary file present and OUTPUT not yet made: the
// signal then arrives mid-conversion, the moment the converter continues.
void terminateMidConversion(int pid)
{
    // Polls every 200 microseconds for up to 30 seconds. After a timeout it still stops the
    // process, but g_caughtMidRun stays false unless a temporary file is present.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!holdsTemporaryOutput(g_interruptedFolder) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // SIGSTOP freezes the converter, so the check below sees a state that cannot change under it.
    if (kill(pid, SIGSTOP) != 0)
        return;
    int status = 0;
    // WUNTRACED makes waitpid report the stop, so the checks run only on a stopped converter.
    if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) {
        return; // it ended before it could be stopped: not caught
    }
    // The run counts as caught mid-run only if the temporary file exists and the final output does
    // not yet.
    g_caughtMidRun = holdsTemporaryOutput(g_interruptedFolder) && !fs::exists(g_interruptedOutput);
    // SIGTERM stays pending while the process is stopped. SIGCONT resumes it, and the termination
    // takes effect at once, mid-conversion.
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
}

TEST(Interruption, TerminationLeavesNoOutputAndNoTemporaryFile)
{
    const std::string folder = makeScratchFolder();
    const std::string outFolder = makeScratchFolder();
    const std::string input = folder + "/big.tif";
    // Two 3000 x 3000 RGB pages hold 2 x 27,000,000 bytes of pixels, so the conversion runs long
    // enough to be stopped while under way.
    FixtureRecipe big;
    big.width = 3000;
    big.height = 3000;
    big.samplesPerPixel = 3;
    big.photometric = PHOTOMETRIC_RGB;
    big.rowsPerStrip = 64;
    big.pages = 2;
    ASSERT_TRUE(writeFixture(input, big));
    // Reset before the run because terminateMidConversion reads and writes these globals.
    g_interruptedFolder = outFolder;
    g_interruptedOutput = outFolder + "/out.tif";
    g_caughtMidRun = false;
    // terminateMidConversion is handed to runProcess to act on the running converter.
    const ProcessResult result = runProcess(
        { converterPath(), "-out", "tiff", "-multi", "-c", "4", "-o", g_interruptedOutput, input }, 120,
        terminateMidConversion);
    ASSERT_TRUE(g_caughtMidRun) << "the signal did not reach the converter mid-run";
    EXPECT_TRUE(result.signal == SIGTERM || result.exitCode != 0) << result.output;
    EXPECT_NE(result.exitCode, 0) << result.output;
    EXPECT_FALSE(fs::exists(g_interruptedOutput));
    // An empty output folder also shows that the temporary file was removed.
    EXPECT_TRUE(listing(outFolder).empty()); // no temporary file left either
    fs::remove_all(folder);
    fs::remove_all(outFolder);
}

} // namespace
