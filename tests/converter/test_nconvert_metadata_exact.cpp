// Every copied value comes out as the input stores it, or a notice names the tag: texts with several
// strings or without their final NUL, the first of two entries of a tag, rationals libtiff would pass
// through float, private tags libtiff drops (64-bit values in a classic TIFF, types it does not
// know, null counts), EXIF and GPS values libtiff refuses for their count, and descriptive tags of the page
// of a wrong count (named, while the file converts). Inputs are built byte by byte; tiffdump and exiftool
// read the outputs.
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

// Packs each value into `size` bytes, low byte first, keeping only its low `size` bytes. For
// example, little({ 1, 250 }, 4) gives 01 00 00 00 FA 00 00 00.
std::vector<uint8_t> little(std::initializer_list<uint64_t> values, int size)
{
    std::vector<uint8_t> bytes;
    for (uint64_t value : values)
        for (int i = 0; i < size; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    return bytes;
}

// Adds no terminating NUL. A std::string built with an explicit length keeps embedded NULs, which
// kDateOf21Bytes and the two-string description rely on.
std::vector<uint8_t> chars(const std::string& text)
{
    return { text.begin(), text.end() };
}

// `count` values of `type` stored as `bytes`.
Entry stored(uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> bytes)
{
    // The count is passed apart from the bytes, so a case can declare a count the stored bytes do
    // not match. The type-14 tags, for example, claim a count of 1 over four bytes.
    return { tag, type, {}, count, 0, std::move(bytes) };
}

// `pairs` is a flat list of numerator, denominator, numerator, …. The count is half its length and
// each number takes 4 bytes. For example, { 1, 3, 2, 3 } gives count 2 and 16 bytes.
Entry rationals(uint16_t tag, std::initializer_list<uint64_t> pairs)
{
    return stored(tag, TIFF_RATIONAL, uint32_t(pairs.size() / 2), little(pairs, 4));
}

// Picks whose output a case's expected line is searched in. Notice means the converter's own
// output, not a reading of the written file.
enum class Oracle { Tiffdump, Exiftool, ExiftoolEntries, MakerNoteBytes, Notice };

// Only the GPS latitude case sets `gps`. Defaulting the last field lets every other initializer in
// kCases leave it out.
struct ExactCase {
    const char* what;
    std::vector<Entry> page; // besides the image's own entries
    std::vector<Entry> exif; // an EXIF directory when not empty
    Oracle oracle;
    // It is searched with "\n" appended, so it must run to the end of a line of that output.
    std::string expected; // a line of the oracle's output, or of the converter's
    std::vector<Entry> gps {}; // a GPS directory when not empty
};

// More than libtiff's 16-bit count of a maker note holds.
std::vector<uint8_t> longMakerNote()
{
    // 70000 is above 65535, the largest 16-bit count. Letters cycle 'A' to 'W' (i % 23), so the
    // note is printable and its content depends on position.
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t('A' + i % 23);
    return bytes;
}

// The maker note's bytes as text, the expected line of the MakerNoteBytes oracle. That oracle
// appends "\n" to exiftool's binary dump, so the end-of-line search still matches.
std::string makerNoteText()
{
    const std::vector<uint8_t> bytes = longMakerNote();
    return { bytes.begin(), bytes.end() };
}

// The 1/250 exposure time beside the note lets a paired Exiftool case check that the rest of the
// directory survives as "-ExifIFD:ExposureTime=0.004". longMakerNote builds its 70000 bytes afresh
// on each call.
std::vector<Entry> exifWithLongMakerNote()
{
    return { rationals(EXIFTAG_EXPOSURETIME, { 1, 250 }),
        stored(EXIFTAG_MAKERNOTE, TIFF_UNDEFINED, uint32_t(longMakerNote().size()), longMakerNote()) };
}

// An exposure time, and `entry` of a count libtiff's EXIF table refuses.
std::vector<Entry> exifWith(Entry entry)
{
    // 1 / 250 = 0.004 is the value the paired "EXIF directory of …" cases expect exiftool to
    // print.
    return { rationals(EXIFTAG_EXPOSURETIME, { 1, 250 }), std::move(entry) };
}

// Count 19 over exactly the 19 characters, so no NUL is stored.
const Entry kDateWithoutNul = stored(EXIFTAG_DATETIMEORIGINAL, TIFF_ASCII, 19, chars("2024:01:02 03:04:05"));
// The 19 characters followed by two NULs make 21 bytes. ExiftoolEntries must show "21 bytes,
// string[21]", so the extra byte must be kept.
const Entry kDateOf21Bytes
    = stored(EXIFTAG_DATETIMEORIGINAL, TIFF_ASCII, 21, chars(std::string("2024:01:02 03:04:05\0\0", 21)));
// Five characters with count 5, checked as "undef[5]" in exiftool's entry listing.
const Entry kExifVersionOf5Bytes = stored(EXIFTAG_EXIFVERSION, TIFF_UNDEFINED, 5, chars("02300"));

// Several inputs appear twice. One case checks the odd tag itself, through its notice or its entry
// listing, and the other checks that the rest of the page or directory still comes through. Every
// case expects exit code 0, including those that only produce a notice.
const ExactCase kCases[] = {
    { "a private text without its final NUL", { stored(65006, TIFF_ASCII, 4, chars("ABCD")) }, {},
        Oracle::Tiffdump, "65006 (0xfdee) ASCII (2) 4<ABCD>" },
    { "a private text of an EXIF directory without its final NUL", {},
        { stored(65006, TIFF_ASCII, 4, chars("WXYZ")) }, Oracle::Exiftool, "-ExifIFD:Exif_0xfdee=WXYZ" },
    { "an image description of two strings",
        { stored(TIFFTAG_IMAGEDESCRIPTION, TIFF_ASCII, 13, chars(std::string("first\0second\0", 13))) }, {},
        Oracle::Tiffdump, "ImageDescription (270) ASCII (2) 13<first\\0second\\0>" },
    { "the first of two entries of a private tag", { rationals(65000, { 3, 4 }), rationals(65000, { 1, 3 }) },
        {}, Oracle::Tiffdump, "65000 (0xfde8) RATIONAL (5) 1<0.75>" },
    { "a resolution beyond float's precision",
        { rationals(TIFFTAG_XRESOLUTION, { 16777217, 1 }), rationals(TIFFTAG_YRESOLUTION, { 1, 3 }) }, {},
        Oracle::Exiftool, "-IFD0:XResolution=16777217" },
    { "a resolution of a third",
        { rationals(TIFFTAG_XRESOLUTION, { 16777217, 1 }), rationals(TIFFTAG_YRESOLUTION, { 1, 3 }) }, {},
        Oracle::Exiftool, "-IFD0:YResolution=0.3333333333" },
    { "a white point of thirds", { rationals(TIFFTAG_WHITEPOINT, { 1, 3, 2, 3 }) }, {}, Oracle::Exiftool,
        "-IFD0:WhitePoint=0.3333333333 0.6666666667" },
    { "primary chromaticities of thirds",
        { rationals(TIFFTAG_PRIMARYCHROMATICITIES, { 1, 3, 2, 3, 1, 3, 2, 3, 1, 3, 2, 3 }) }, {},
        Oracle::Exiftool,
        "-IFD0:PrimaryChromaticities=0.3333333333 0.6666666667 0.3333333333 0.6666666667 0.3333333333 "
        "0.6666666667" },
    { "a private 64-bit value in a classic TIFF",
        { stored(65001, TIFF_LONG8, 1, little({ 123456789012 }, 8)) }, {}, Oracle::Notice,
        "notice: tag 65001 not copied: its 64-bit values do not fit a classic TIFF" },
    { "a private tag of type 14", { stored(65002, 14, 1, chars("abcd")) }, {}, Oracle::Notice,
        "notice: tag 65002 not copied: its type (14) is none of TIFF's" },
    { "a private tag of type 0", { stored(65002, 0, 1, chars("abcd")) }, {}, Oracle::Notice,
        "notice: tag 65002 not copied: its type (0) is none of TIFF's" },
    { "a private tag of type 99", { stored(65002, 99, 1, chars("abcd")) }, {}, Oracle::Notice,
        "notice: tag 65002 not copied: its type (99) is none of TIFF's" },
    { "a maker note of more than 64 KiB", {}, exifWithLongMakerNote(), Oracle::MakerNoteBytes,
        makerNoteText() },
    { "the EXIF directory of a long maker note", {}, exifWithLongMakerNote(), Oracle::Exiftool,
        "-ExifIFD:ExposureTime=0.004" },
    { "a tag of type 14 in an EXIF directory", {},
        { rationals(EXIFTAG_EXPOSURETIME, { 1, 250 }), stored(65002, 14, 1, chars("abcd")) }, Oracle::Notice,
        "notice: EXIF tag 65002 not copied: its type (14) is none of TIFF's" },
    { "the EXIF directory of a tag of type 14", {},
        { rationals(EXIFTAG_EXPOSURETIME, { 1, 250 }), stored(65002, 14, 1, chars("abcd")) },
        Oracle::Exiftool, "-ExifIFD:ExposureTime=0.004" },
    { "a tag with a null count in an EXIF directory", {},
        { rationals(EXIFTAG_EXPOSURETIME, { 1, 250 }), { 65005, TIFF_UNDEFINED, {}, 0, 0 } }, Oracle::Notice,
        "notice: EXIF tag 65005 not copied: it has no value" },
    { "a private tag with a null count", { { 65005, TIFF_UNDEFINED, {}, 0, 0 } }, {}, Oracle::Notice,
        "notice: tag 65005 not copied: it has no value" },
    { "a date without its final NUL", {}, exifWith(kDateWithoutNul), Oracle::ExiftoolEntries,
        "  | |     - Tag 0x9003 (19 bytes, string[19]):" },
    { "the EXIF directory of a date without its final NUL", {}, exifWith(kDateWithoutNul), Oracle::Exiftool,
        "-ExifIFD:ExposureTime=0.004" },
    { "a date of 21 bytes", {}, exifWith(kDateOf21Bytes), Oracle::ExiftoolEntries,
        "  | |     - Tag 0x9003 (21 bytes, string[21]):" },
    { "an EXIF version of 5 bytes", {}, exifWith(kExifVersionOf5Bytes), Oracle::ExiftoolEntries,
        "  | |     - Tag 0x9000 (5 bytes, undef[5]):" },
    { "the EXIF directory of an EXIF version of 5 bytes", {}, exifWith(kExifVersionOf5Bytes),
        Oracle::Exiftool, "-ExifIFD:ExposureTime=0.004" },
    { "a GPS latitude of two values", {}, {}, Oracle::ExiftoolEntries,
        "  | |     - Tag 0x0002 (16 bytes, rational64u[2]):",
        { stored(GPSTAG_LATITUDEREF, TIFF_ASCII, 2, chars(std::string("N\0", 2))),
            rationals(GPSTAG_LATITUDE, { 48, 1, 8, 1 }) } },
    { "a white point of three values", { rationals(TIFFTAG_WHITEPOINT, { 1, 3, 2, 3, 1, 3 }) }, {},
        Oracle::Notice,
        "notice: tag 318 (WhitePoint) not copied: its count (3) is not the one TIFF defines" },
    { "primary chromaticities of five values",
        { rationals(TIFFTAG_PRIMARYCHROMATICITIES, { 1, 3, 2, 3, 1, 3, 2, 3, 1, 3 }) }, {}, Oracle::Notice,
        "notice: tag 319 (PrimaryChromaticities) not copied: its count (5) is not the one TIFF defines" },
    { "a resolution of two values",
        { rationals(TIFFTAG_XRESOLUTION, { 72, 1, 72, 1 }), rationals(TIFFTAG_YRESOLUTION, { 1, 3 }) }, {},
        Oracle::Notice,
        "notice: tag 282 (XResolution) not copied: its count (2) is not the one TIFF defines" },
    { "the other resolution beside one of two values",
        { rationals(TIFFTAG_XRESOLUTION, { 72, 1, 72, 1 }), rationals(TIFFTAG_YRESOLUTION, { 1, 3 }) }, {},
        Oracle::Notice,
        "notice: tag 283 (YResolution) not copied: libtiff writes it only together with tag 282" },
    { "the rest of a page with a white point of three values",
        { rationals(TIFFTAG_WHITEPOINT, { 1, 3, 2, 3, 1, 3 }),
            rationals(TIFFTAG_XRESOLUTION, { 16777217, 1 }), rationals(TIFFTAG_YRESOLUTION, { 1, 3 }) },
        {}, Oracle::Exiftool, "-IFD0:XResolution=16777217" },
    { "a page number of three values", { { TIFFTAG_PAGENUMBER, TIFF_SHORT, { 1, 2, 3 } } }, {},
        Oracle::Notice,
        "notice: tag 297 (PageNumber) not copied: its count (3) is not the one TIFF defines" },
    { "a transfer function of ten values",
        { { TIFFTAG_TRANSFERFUNCTION, TIFF_SHORT, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } } }, {}, Oracle::Notice,
        "notice: tag 301 (TransferFunction) not copied: its count (10) is not the one TIFF defines" },
};

// The same 8 x 8 grey page with one 64-byte strip of 0x80 as the bounds test. The EXIF and GPS
// directories are added before the page so their offsets exist for the pointer entries. The case's
// own entries go last and in listed order, which the two-entries-of-one-tag case needs.
HandBuiltTiff input(const ExactCase& c)
{
    HandBuiltTiff tiff;
    const uint32_t pixels = tiff.addData(std::vector<uint8_t>(64, 0x80));
    std::vector<Entry> entries { { 256, TIFF_LONG, { 8 } }, { 257, TIFF_LONG, { 8 } },
        { 258, TIFF_SHORT, { 8 } }, { 259, TIFF_SHORT, { COMPRESSION_NONE } },
        { 262, TIFF_SHORT, { PHOTOMETRIC_MINISBLACK } }, { 273, TIFF_LONG, { pixels } },
        { 277, TIFF_SHORT, { 1 } }, { 278, TIFF_LONG, { 8 } }, { 279, TIFF_LONG, { 64 } } };
    if (!c.exif.empty())
        entries.push_back({ TIFFTAG_EXIFIFD, TIFF_LONG, { tiff.addDirectory(c.exif) } });
    if (!c.gps.empty())
        entries.push_back({ TIFFTAG_GPSIFD, TIFF_LONG, { tiff.addDirectory(c.gps) } });
    entries.insert(entries.end(), c.page.begin(), c.page.end());
    tiff.addPage(std::move(entries));
    return tiff;
}

// `path` is ignored for Notice, which returns the conversion's output.
std::string oracleText(Oracle oracle, const std::string& path, const ProcessResult& conversion)
{
    switch (oracle) {
    case Oracle::Tiffdump:
        return runProcess({ "tiffdump", path }).output;
    case Oracle::Exiftool:
        // -args prints "-Group:Tag=value" lines, -G1 names groups such as IFD0 and ExifIFD, and -n
        // prints numbers rather than converted text. -a keeps duplicate tags and -u includes
        // unknown ones, such as Exif_0xfdee.
        return runProcess({ "exiftool", "-args", "-a", "-u", "-n", "-G1", "-ExifIFD:all", "-XResolution",
                              "-YResolution", "-WhitePoint", "-PrimaryChromaticities", path })
            .output;
    case Oracle::ExiftoolEntries:
        // -v3 lists every entry with its byte size and format, such as "Tag 0x9003 (19 bytes,
        // string[19])", so a count is checked exactly as stored.
        return runProcess({ "exiftool", "-v3", path }).output;
    case Oracle::MakerNoteBytes:
        return runProcess({ "exiftool", "-b", "-ExifIFD:MakerNoteUnknownText", path }).output + "\n";
    default:
        return conversion.output;
    }
}

TEST(ExactMetadata, AsStoredOrNamedInANotice)
{
    // A null handler stops libtiff's warnings from being printed by this process.
    TIFFSetWarningHandler(nullptr);
    char pattern[] = "/tmp/nconvert-exact-XXXXXX";
    // The pattern must be a writable array, because mkdtemp rewrites its X's in place.
    const std::string folder = mkdtemp(pattern);
    const std::string in = folder + "/in.tif";
    const std::string out = folder + "/out.tif";
    for (const ExactCase& c : kCases) {
        SCOPED_TRACE(c.what);
        writeBytes(in, input(c).bytes());
        // Each input is converted with methods 1 and 3, which the methods test expects to give
        // PackBits and LZW.
        for (int method : { 1, 3 }) {
            SCOPED_TRACE("method " + std::to_string(method));
            const ProcessResult result = runConverter(method, out, in);
            // Exit 0 also holds for notice cases: a skipped tag is named while the file still
            // converts.
            EXPECT_EQ(result.exitCode, 0) << result.output;
            const std::string text = oracleText(c.oracle, out, result);
            // The appended "\n" anchors the match at a line end, so "=0.004" would not be
            // satisfied by a longer value such as "=0.0041".
            EXPECT_NE(text.find(c.expected + "\n"), std::string::npos) << text.substr(0, 2000);
            // The input check omits the "\n". It shows that the expected text reflects what the
            // hand-built file really stores, so the output check compares against the input rather
            // than against a guessed value.
            if (c.oracle == Oracle::Exiftool || c.oracle == Oracle::ExiftoolEntries
                || c.oracle == Oracle::MakerNoteBytes) { // the oracle reads the input the same way
                EXPECT_NE(oracleText(c.oracle, in, result).find(c.expected), std::string::npos);
            }
            // Removing the output makes the next method write a fresh file.
            fs::remove(out);
        }
    }
    fs::remove_all(folder);
}

} // namespace
