// Metadata kept by every method: each page's EXIF and GPS directories with their values, and tags
// libtiff does not know with their type, count and values; tags that point into the input file are
// dropped and named in a notice. Inputs are built byte by byte; the output is read back through
// libtiff and, for EXIF and GPS, through exiftool. Pixels stay those of the input.
#include "HandBuiltTiff.h"
#include "Oracles.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <tiffio.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

using Entry = HandBuiltTiff::Entry;

// Every page is 48 × 32 pixels.
constexpr uint32_t kWidth = 48;
constexpr uint32_t kHeight = 32;
constexpr uint16_t kPrivateText = 61000; // 61000-61004: unknown to libtiff and exiftool
constexpr uint16_t kPrivateShorts = 61001;
constexpr uint16_t kPrivateRationals = 61002;
constexpr uint16_t kPrivateBytes = 61003;
constexpr uint16_t kPrivateDirectory = 61004; // type IFD: points into the file
constexpr uint16_t kExtraCameraProfiles = 50933; // LONG offsets into the file

// What differs between the two pages of the fixture.
struct PageFacts {
    // The page's exposure time is 1/exposureDenominator: 1/250 on page one and 1/125 on page two.
    uint32_t exposureDenominator;
    std::string dateTimeOriginal;
    // Whole degrees of the GPS latitude. The minutes (31) and seconds (12.34) are the same on both
    // pages.
    uint32_t latitudeDegrees;
    std::string privateText;
};

const PageFacts kPages[] = {
    { 250, "2024:05:17 10:11:12", 52, "first page, private" },
    { 125, "2024:05:18 08:00:01", 48, "second page, private" },
};

// Writes each value as size bytes, least significant first, dropping any higher bytes. For
// example, little({1, 250}, 4) gives 01 00 00 00 FA 00 00 00.
std::vector<uint8_t> little(std::initializer_list<uint32_t> values, int size)
{
    std::vector<uint8_t> bytes;
    for (uint32_t value : values)
        for (int i = 0; i < size; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    return bytes;
}

Entry text(uint16_t tag, const std::string& value)
{
    // The terminating NUL is counted, so "N" gives a count of 2.
    std::vector<uint8_t> bytes(value.begin(), value.end());
    bytes.push_back(0);
    // The numeric list is left empty; the count and the bytes are given directly.
    return { tag, TIFF_ASCII, {}, uint32_t(bytes.size()), 0, bytes };
}

// Numerators and denominators, in pairs.
Entry rationals(uint16_t tag, std::initializer_list<uint32_t> pairs)
{
    // Two numbers make one rational: {3, 4, 1, 3} gives a count of 2 and 16 bytes.
    return { tag, TIFF_RATIONAL, {}, uint32_t(pairs.size() / 2), 0, little(pairs, 4) };
}

Entry raw(uint16_t tag, uint16_t type, std::vector<uint8_t> bytes)
{
    // The count equals the byte count, which fits BYTE and UNDEFINED values of one byte each.
    return { tag, type, {}, uint32_t(bytes.size()), 0, std::move(bytes) };
}

// The value returned by addDirectory is what addPage stores as the page's EXIF pointer.
uint32_t addExif(HandBuiltTiff& tiff, const PageFacts& facts)
{
    return tiff.addDirectory({ rationals(EXIFTAG_EXPOSURETIME, { 1, facts.exposureDenominator }),
        rationals(EXIFTAG_FNUMBER, { 28, 10 }), text(EXIFTAG_DATETIMEORIGINAL, facts.dateTimeOriginal),
        raw(EXIFTAG_EXIFVERSION, TIFF_UNDEFINED, { '0', '2', '3', '2' }),
        { EXIFTAG_ISOSPEEDRATINGS, TIFF_SHORT, { 400 } }, text(EXIFTAG_LENSMODEL, "Test Lens 50mm") });
}

uint32_t addGps(HandBuiltTiff& tiff, const PageFacts& facts)
{
    // The latitude is degrees/1, 31/1 and 1234/100, which libtiff reads back as 52 (or 48), 31 and
    // 12.34.
    return tiff.addDirectory(
        { raw(GPSTAG_VERSIONID, TIFF_BYTE, { 2, 3, 0, 0 }), text(GPSTAG_LATITUDEREF, "N"),
            rationals(GPSTAG_LATITUDE, { facts.latitudeDegrees, 1, 31, 1, 1234, 100 }),
            text(GPSTAG_LONGITUDEREF, "E"), rationals(GPSTAG_LONGITUDE, { 13, 1, 24, 1, 3456, 100 }),
            raw(GPSTAG_ALTITUDEREF, TIFF_BYTE, { 0 }), rationals(GPSTAG_ALTITUDE, { 345, 10 }) });
}

struct Layout {
    const char* name;
    uint16_t samples;
    uint16_t bits;
    uint16_t photometric;
    // The converter methods run on this layout.
    std::vector<int> methods;
};

// Smooth colour (JPEG keeps it well), or stripes of black and white.
std::vector<uint8_t> pixels(const Layout& layout, size_t page)
{
    // Bytes per row, rounded up: rgb8 gives (48·3·8 + 7)/8 = 144, bilevel gives (48 + 7)/8 = 6.
    const uint32_t rowBytes = (kWidth * layout.samples * layout.bits + 7) / 8;
    std::vector<uint8_t> bytes;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < rowBytes; ++x) {
            // Which pixel and sample the byte x belongs to. This is only meaningful for the 8-bit
            // layouts.
            const uint32_t pixel = x / layout.samples;
            const uint32_t sample = x % layout.samples;
            // Bilevel: the byte is 0xF0 when (x + y/4 + page) is a multiple of 3, otherwise 0x0F;
            // page one's first byte is 0xF0. Colour: the byte is pixel·2 + y + sample·20 +
            // page·30, so pixel 1, sample 0, row 0 of page two is 32.
            bytes.push_back(layout.bits == 1 ? uint8_t((x + y / 4 + page) % 3 ? 0x0F : 0xF0)
                                             : uint8_t(pixel * 2 + y + sample * 20 + page * 30));
        }
    }
    return bytes;
}

// Which of a page's EXIF and GPS directories lie outside the file.
struct Breakage {
    bool exif = false;
    bool gps = false;
};
// An offset far past the end of any file these tests build. A pointer set to it leads to no
// directory.
constexpr uint32_t kOutsideTheFile = 0x7FFFFF00;

void addPage(HandBuiltTiff& tiff, const Layout& layout, size_t page, Breakage broken = {})
{
    const PageFacts& facts = kPages[page];
    const std::vector<uint8_t> samples = pixels(layout, page);
    // The pixel data is added first, then the EXIF and GPS directories. Their offsets are
    // therefore known when the page's own entries are built.
    const uint32_t offset = tiff.addData(samples);
    const uint32_t exif = broken.exif ? kOutsideTheFile : addExif(tiff, facts);
    const uint32_t gps = broken.gps ? kOutsideTheFile : addGps(tiff, facts);
    // A single uncompressed strip: tag 273 points at the pixels, 278 puts all the rows in one
    // strip, and 279 gives its size. Tag 61004 points at the GPS directory and 50933 at the EXIF
    // directory, so both point into this file. They carry kOutsideTheFile when that directory is
    // broken.
    tiff.addPage({ { 256, TIFF_LONG, { kWidth } }, { 257, TIFF_LONG, { kHeight } },
        { 258, TIFF_SHORT, std::vector<uint32_t>(layout.samples, layout.bits) },
        { 259, TIFF_SHORT, { COMPRESSION_NONE } }, { 262, TIFF_SHORT, { layout.photometric } },
        text(TIFFTAG_MAKE, "Velmora Test Camera"), text(TIFFTAG_MODEL, "Model 7"),
        { 273, TIFF_LONG, { offset } }, { 277, TIFF_SHORT, { layout.samples } },
        { 278, TIFF_LONG, { kHeight } }, { 279, TIFF_LONG, { uint32_t(samples.size()) } },
        { TIFFTAG_EXIFIFD, TIFF_LONG, { exif } }, { TIFFTAG_GPSIFD, TIFF_LONG, { gps } },
        text(kPrivateText, facts.privateText), { kPrivateShorts, TIFF_SHORT, { 7, 9, uint32_t(11 + page) } },
        rationals(kPrivateRationals, { 3, 4, 1, 3 }),
        raw(kPrivateBytes, TIFF_UNDEFINED, { 0xDE, 0xAD, 0xBE, 0xEF, 0x00, uint8_t(page) }),
        { kPrivateDirectory, TIFF_IFD, { gps } }, { kExtraCameraProfiles, TIFF_LONG, { exif } } });
}

std::string makeScratchFolder()
{
    char pattern[] = "/tmp/nconvert-metadata-XXXXXX";
    return mkdtemp(pattern);
}

// A tag libtiff does not know, as libtiff reads it: a count and the values.
template <typename T> std::vector<T> privateValues(TIFF* tif, uint32_t tag, TIFFDataType type)
{
    // Returns an empty vector when libtiff has no field for the tag, when the field's type
    // differs, or when the get fails. A tag that is dropped or retyped therefore never equals the
    // expected values.
    const TIFFField* field = TIFFFindField(tif, tag, TIFF_ANY);
    uint32_t count = 0;
    T* values = nullptr;
    if (!field || TIFFFieldDataType(field) != type || TIFFGetField(tif, tag, &count, &values) != 1)
        return {};
    return std::vector<T>(values, values + count);
}

void checkPrivateTags(TIFF* tif, size_t page)
{
    const std::vector<char> text = privateValues<char>(tif, kPrivateText, TIFF_ASCII);
    // The value read back includes its terminating NUL, because the count counts it.
    EXPECT_EQ(std::string(text.begin(), text.end()), kPages[page].privateText + '\0');
    EXPECT_EQ(privateValues<uint16_t>(tif, kPrivateShorts, TIFF_SHORT),
        (std::vector<uint16_t> { 7, 9, uint16_t(11 + page) }));
    // libtiff hands the rationals back as floats: 3/4 = 0.75 and 1/3.
    EXPECT_EQ(privateValues<float>(tif, kPrivateRationals, TIFF_RATIONAL),
        (std::vector<float> { 0.75F, 1.0F / 3.0F }));
    EXPECT_EQ(privateValues<uint8_t>(tif, kPrivateBytes, TIFF_UNDEFINED),
        (std::vector<uint8_t> { 0xDE, 0xAD, 0xBE, 0xEF, 0x00, uint8_t(page) }));
    uint32_t count = 0;
    void* values = nullptr;
    // Both tags that pointed into the input file must be absent from the output.
    EXPECT_EQ(TIFFGetField(tif, kPrivateDirectory, &count, &values), 0);
    EXPECT_EQ(TIFFGetField(tif, kExtraCameraProfiles, &count, &values), 0);
}

void checkExifThroughLibtiff(TIFF* tif, size_t page)
{
    toff_t offset = 0;
    ASSERT_EQ(TIFFGetField(tif, TIFFTAG_EXIFIFD, &offset), 1);
    // Reading the EXIF directory makes it libtiff's current directory. The page's own tags are no
    // longer reachable until the page is selected again.
    ASSERT_EQ(TIFFReadEXIFDirectory(tif, offset), 1);
    float exposure = 0;
    ASSERT_EQ(TIFFGetField(tif, EXIFTAG_EXPOSURETIME, &exposure), 1);
    // 1/250 on page one, 1/125 on page two.
    EXPECT_FLOAT_EQ(exposure, 1.0F / float(kPages[page].exposureDenominator));
    const char* date = nullptr;
    ASSERT_EQ(TIFFGetField(tif, EXIFTAG_DATETIMEORIGINAL, &date), 1);
    EXPECT_STREQ(date, kPages[page].dateTimeOriginal.c_str());
    uint16_t count = 0;
    uint16_t* iso = nullptr;
    ASSERT_EQ(TIFFGetField(tif, EXIFTAG_ISOSPEEDRATINGS, &count, &iso), 1);
    EXPECT_EQ(std::vector<uint16_t>(iso, iso + count), std::vector<uint16_t> { 400 });
}

void checkGpsThroughLibtiff(TIFF* tif, size_t page)
{
    toff_t offset = 0;
    ASSERT_EQ(TIFFGetField(tif, TIFFTAG_GPSIFD, &offset), 1);
    ASSERT_EQ(TIFFReadGPSDirectory(tif, offset), 1);
    double* latitude = nullptr;
    ASSERT_EQ(TIFFGetField(tif, GPSTAG_LATITUDE, &latitude), 1);
    // Three rationals read as doubles: degrees, then 31/1, then 1234/100 = 12.34.
    EXPECT_EQ(std::vector<double>(latitude, latitude + 3),
        (std::vector<double> { double(kPages[page].latitudeDegrees), 31.0, 12.34 }));
    const char* reference = nullptr;
    ASSERT_EQ(TIFFGetField(tif, GPSTAG_LATITUDEREF, &reference), 1);
    EXPECT_STREQ(reference, "N");
}

void checkThroughLibtiff(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    for (size_t page = 0; page < std::size(kPages); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        ASSERT_EQ(TIFFSetDirectory(tif, tdir_t(page)), 1);
        checkPrivateTags(tif, page);
        checkExifThroughLibtiff(tif, page);
        // Selects the page again after the EXIF read, because the GPS pointer lives in the page's
        // own directory.
        ASSERT_EQ(TIFFSetDirectory(tif, tdir_t(page)), 1);
        checkGpsThroughLibtiff(tif, page);
    }
    TIFFClose(tif);
}

// exiftool's values as numbers, every page in turn: "-Group:Name=value" lines.
std::vector<std::string> exiftoolLines(const std::string& path)
{
    // -n prints numbers instead of formatted text, and -G1 names the directory each value came
    // from. -a keeps repeated tags, so both pages are listed. -u lets the unknown tags
    // 0xee48-0xee4b (61000-61003) be asked for, and -Warning adds exiftool's warnings.
    const ProcessResult result = runProcess({ "exiftool", "-args", "-a", "-G1", "-n", "-ExposureTime",
        "-FNumber", "-DateTimeOriginal", "-ISO", "-ExifVersion", "-LensModel", "-GPSVersionID",
        "-GPSLatitude", "-GPSLatitudeRef", "-GPSLongitude", "-GPSAltitude", "-Make", "-Model", "-u",
        "-Exif_0xee48", "-Exif_0xee49", "-Exif_0xee4a", "-Exif_0xee4b", "-Warning", path });
    std::vector<std::string> lines;
    std::istringstream stream(result.output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

bool isWarning(const std::string& line)
{
    // The line must start with the warning prefix, not merely contain it.
    return line.rfind("-ExifTool:Warning=", 0) == 0;
}

// Lets googletest print a Layout parameter by its name.
void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

std::vector<Layout> layouts()
{
    // rgb8 is run with methods 0-4 and 8. bilevel is run with methods 5 and 7 only.
    return {
        { "rgb8", 3, 8, PHOTOMETRIC_RGB, { 0, 1, 2, 3, 4, 8 } },
        { "bilevel", 1, 1, PHOTOMETRIC_MINISWHITE, { 5, 7 } },
    };
}

class KeptMetadata : public testing::TestWithParam<Layout> { };

TEST_P(KeptMetadata, ExifGpsAndPrivateTagsOnEveryPage)
{
    TIFFSetWarningHandler(nullptr); // the unknown fields this test reads are meant to be there
    const Layout& layout = GetParam();
    const std::string folder = makeScratchFolder();
    const std::string input = folder + "/in.tif";
    HandBuiltTiff tiff;
    for (size_t page = 0; page < std::size(kPages); ++page)
        addPage(tiff, layout, page);
    writeBytes(input, tiff.bytes());
    // exiftool warns of the two tags that point into the file (a 50933 it cannot follow, a 61004 of type
    // IFD); the output has neither, and nothing to warn of.
    std::vector<std::string> expected = exiftoolLines(input);
    // Exactly four warning lines are expected. They are removed, so that the converted file, which
    // should draw no warnings, can be compared line for line with the rest.
    ASSERT_EQ(std::erase_if(expected, isWarning), 4U);
    // Each page's date appears once, which shows that both pages were listed.
    for (const PageFacts& facts : kPages)
        ASSERT_EQ(std::count(expected.begin(), expected.end(),
                      "-ExifIFD:DateTimeOriginal=" + facts.dateTimeOriginal),
            1);
    // 1/250 prints as 0.004, and only page one has it.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), "-ExifIFD:ExposureTime=0.004"), 1);
    // -G1 names page one's directory IFD0, so this line can only come from page one. It shows the
    // rationals 3/4 and 1/3 as exiftool prints them.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), "-IFD0:Exif_0xee4a=0.75 0.3333333333"), 1)
        << testing::PrintToString(expected);

    for (int method : layout.methods) {
        SCOPED_TRACE("method " + std::to_string(method));
        const std::string output = folder + "/out-" + std::to_string(method) + ".tif";
        const ProcessResult result = runConverter(method, output, input);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // Each dropped pointer tag must be named in the converter's output.
        EXPECT_NE(
            result.output.find("tag 61004 not copied: it points into the input file"), std::string::npos)
            << result.output;
        EXPECT_NE(
            result.output.find("tag 50933 not copied: it points into the input file"), std::string::npos)
            << result.output;
        checkThroughLibtiff(output);
        // Every value exiftool reads from the input, for every page, must read the same from the
        // output, and the output must draw no warning.
        EXPECT_EQ(exiftoolLines(output), expected);
        for (int page = 0; page < int(std::size(kPages)); ++page) {
            // Method 8 only needs a PSNR of at least 30 dB. Every other method must keep every
            // pixel.
            if (method == 8)
                EXPECT_GE(imageMagickPsnr(input, output, page), 30.0) << "page " << page;
            else
                EXPECT_EQ(imageMagickDifference(input, output, page), "0") << "page " << page;
        }
    }
    fs::remove_all(folder);
}

struct UnreadableCase {
    const char* what;
    Breakage broken;
    const char* notice;
};

// An EXIF or GPS directory that cannot be read is no damage to the pixels: the file converts without
// it, the notice says so, and the other directory is still kept.
TEST(UnreadableMetadata, LeftOutWithANotice)
{
    TIFFSetWarningHandler(nullptr);
    const std::string folder = makeScratchFolder();
    // Breakage takes {exif, gps}, so each case breaks only one of the two directories.
    const UnreadableCase cases[] = {
        { "EXIF", { true, false }, "notice: page 1: EXIF directory not copied: it cannot be read" },
        { "GPS", { false, true }, "notice: page 1: GPS directory not copied: it cannot be read" },
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.what);
        HandBuiltTiff tiff;
        // One rgb8 page, with the chosen directory's pointer aimed outside the file.
        addPage(tiff, layouts().front(), 0, c.broken);
        const std::string input = folder + "/in.tif";
        const std::string output = folder + "/out.tif";
        writeBytes(input, tiff.bytes());
        HandBuiltTiff whole; // ImageMagick refuses the broken input: the same pixels, all readable
        addPage(whole, layouts().front(), 0);
        const std::string reference = folder + "/reference.tif";
        writeBytes(reference, whole.bytes());
        // Method 3 is the only method tried here.
        const ProcessResult result = runConverter(3, output, input);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find(c.notice), std::string::npos) << result.output;
        EXPECT_EQ(imageMagickDifference(reference, output, 0), "0");
        TIFF* tif = TIFFOpen(output.c_str(), "r");
        ASSERT_NE(tif, nullptr);
        toff_t offset = 0;
        // Each pointer tag must be present exactly when its directory could be read.
        EXPECT_EQ(TIFFGetField(tif, TIFFTAG_EXIFIFD, &offset), c.broken.exif ? 0 : 1);
        EXPECT_EQ(TIFFGetField(tif, TIFFTAG_GPSIFD, &offset), c.broken.gps ? 0 : 1);
        // The directory that was not broken must still carry page one's values.
        if (c.broken.exif)
            checkGpsThroughLibtiff(tif, 0);
        else
            checkExifThroughLibtiff(tif, 0);
        TIFFClose(tif);
        fs::remove(output);
    }
    fs::remove_all(folder);
}

// One instance for each layout, named after it.
INSTANTIATE_TEST_SUITE_P(Methods, KeptMetadata, testing::ValuesIn(layouts()),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

} // namespace
