// Which of libtiff's messages fail a file: everything on image data; in a directory, all but those
// about fields libtiff does not know (which are never decoded), a wrong count of a field that decides
// nothing in decoding (listed, for the caller to copy as stored or name), and the old-style JPEG
// notice. Messages arrive as libtiff sends them: module, format and arguments; the file's name in a
// module or an argument never excuses one.
#include "common/Diagnostics.h"

#include <cstdarg>
#include <functional>
#include <gtest/gtest.h>

using nconvert::Diagnostics;

namespace {

// Packs its trailing arguments into a va_list and hands them to onError as libtiff hands a handler
// its module, format and arguments; the sink formats them itself, so each call's arguments must
// match its format's conversions.
void sendError(Diagnostics& sink, const char* module, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // args is valid only until va_end below, so the sink has to read it during this call.
    sink.onError(module, fmt, args);
    va_end(args);
}

// The warning counterpart of sendError, reaching onWarning with the same packed arguments.
void sendWarning(Diagnostics& sink, const char* module, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    sink.onWarning(module, fmt, args);
    va_end(args);
}

// One case: a label for SCOPED_TRACE, the call that sends the message, the phase set before
// sending, and whether failed() is expected to turn true.
struct Message {
    const char* what;
    std::function<void(Diagnostics&)> send;
    Diagnostics::Phase phase;
    bool fails;
};

// The field's name fills a quoted %s in each format, so a case can put a field in that slot and a
// file name in another.
constexpr const char* kNullCount = "%s: Null count for \"%s\" (type %d, writecount %d, passcount %d)";
constexpr const char* kBadValue = "%s: Bad value %u for \"%s\" tag";
constexpr const char* kWrongType = "Wrong data type %u for \"%s\"; tag ignored";
// A file name holding a quoted name, "Tag 1", so that a check finding a quoted name anywhere in
// the text would take the file's name for the field's.
constexpr const char* kFileNamedLikeAField = "x\"Tag 1\".tif";
constexpr const char* kUndefinedType
    = "Defined set_field_type of custom tag %u (%s) is TIFF_SETGET_UNDEFINED "
      "and thus tag is not read from file";
constexpr const char* kIgnoredCount = "Incorrect count for \"%s\"; tag ignored";
constexpr const char* kExpectedCount = "incorrect count for field \"%s\", expected %d, got %lu";
constexpr const char* kCheckedCount = "incorrect count for field \"%s\" (%lu, expecting %u); tag ignored";

// Each case gets a fresh sink, so no verdict carries over; the same message can be tolerated in
// one phase and fail in another, as MakerNote, XResolution and the cut text show.
TEST(Diagnostics, OnlyWhatCannotChangeAPixelIsTolerated)
{
    using Phase = Diagnostics::Phase;
    const Message messages[] = {
        { "null count, unknown field",
            [](Diagnostics& s) {
                // The file name in.tif fills the first %s and the unknown field "Tag 34022" the
                // second; a negative writecount is passed as stated in the format.
                sendError(s, "TIFFFetchNormalTag", kNullCount, "in.tif", "Tag 34022", 4, -3, 1);
            },
            Phase::Directory, false },
        { "unreadable unknown field",
            [](Diagnostics& s) {
                // The name reaches the sink only as the quoted argument; the module "m" carries no
                // file or field.
                sendWarning(s, "m", "IO error during reading of \"%s\"; tag ignored", "Tag 34027");
            },
            Phase::Directory, false },
        { "unknown field met",
            [](Diagnostics& s) {
                sendWarning(s, "m", "Unknown field with tag %u (0x%x) encountered", 34016U, 34016U);
            },
            Phase::Directory, false },
        { "wrong type, unknown field",
            [](Diagnostics& s) { sendWarning(s, "m", kWrongType, 7U, "Tag 65001"); }, Phase::Directory,
            false },
        { "type libtiff does not know, unknown field",
            [](Diagnostics& s) { sendError(s, "m", kUndefinedType, 65002U, "Tag 65002"); }, Phase::Directory,
            false },
        { "type libtiff does not know, known field",
            [](Diagnostics& s) { sendError(s, "m", kUndefinedType, 274U, "Orientation"); }, Phase::Directory,
            true },
        { "maker note ignored for its count in an EXIF directory",
            [](Diagnostics& s) { sendWarning(s, "m", kIgnoredCount, "MakerNote"); }, Phase::MetadataDirectory,
            false },
        { "date ignored for its count in an EXIF directory",
            [](Diagnostics& s) { sendWarning(s, "in.tif", kCheckedCount, "DateTimeOriginal", 19UL, 20U); },
            Phase::MetadataDirectory, false },
        { "maker note ignored for its count in a page's directory",
            [](Diagnostics& s) { sendWarning(s, "m", kIgnoredCount, "MakerNote"); }, Phase::Directory, true },
        { "white point of a wrong count",
            [](Diagnostics& s) { sendWarning(s, "m", kExpectedCount, "WhitePoint", 2, 3UL); },
            Phase::Directory, false },
        { "resolution of a wrong count",
            [](Diagnostics& s) { sendWarning(s, "m", kIgnoredCount, "XResolution"); }, Phase::Directory,
            false },
        { "resolution of a wrong count, as an error",
            [](Diagnostics& s) { sendError(s, "m", "Incorrect count for \"%s\"", "XResolution"); },
            Phase::Directory, false },
        { "resolution of a wrong count while decoding",
            [](Diagnostics& s) { sendWarning(s, "m", kIgnoredCount, "XResolution"); }, Phase::Pixels, true },
        { "bits per sample of a wrong count",
            [](Diagnostics& s) { sendWarning(s, "m", kExpectedCount, "BitsPerSample", 1, 3UL); },
            Phase::Directory, true },
        { "orientation of a wrong count",
            [](Diagnostics& s) { sendWarning(s, "m", kIgnoredCount, "Orientation"); }, Phase::Directory,
            true },
        { "file named like a descriptive field",
            [](Diagnostics& s) { sendWarning(s, "WhitePoint", kExpectedCount, "ColorMap", 2, 3UL); },
            Phase::Directory, true },
        { "text cut by libtiff, written from the file",
            [](Diagnostics& s) {
                // Sent while a page's directory is read, the forced null byte is expected to be
                // tolerated.
                sendWarning(s, "m",
                    "ASCII value for tag \"%s\" does not end in null byte. Forcing it to be null", "Make");
            },
            Phase::Directory, false },
        { "text cut by libtiff while decoding",
            [](Diagnostics& s) {
                // The identical message during decoding is expected to fail, so the phase, not the
                // text alone, decides.
                sendWarning(s, "m",
                    "ASCII value for tag \"%s\" does not end in null byte. Forcing it to be null", "Make");
            },
            Phase::Pixels, true },
        { "old-style JPEG notice",
            [](Diagnostics& s) {
                // This notice has no arguments and comes from its own module; it is the one
                // message expected to be tolerated while decoding.
                sendWarning(s, "OJPEGSubsamplingCorrect",
                    "Deprecated and troublesome old-style JPEG compression mode, please convert");
            },
            Phase::Pixels, false },
        { "null count while decoding",
            [](Diagnostics& s) { sendError(s, "m", kNullCount, "in.tif", "Tag 34022", 4, -3, 1); },
            Phase::Pixels, true },
        { "wrong type, known field",
            [](Diagnostics& s) { sendWarning(s, "m", kWrongType, 7U, "Orientation"); }, Phase::Directory,
            true },
        { "fill order ignored", [](Diagnostics& s) { sendWarning(s, "m", kIgnoredCount, "FillOrder"); },
            Phase::Directory, true },
        { "sample format",
            [](Diagnostics& s) { sendError(s, "m", "Incorrect count for \"%s\"", "SampleFormat"); },
            Phase::Directory, true },
        { "field without number",
            [](Diagnostics& s) { sendError(s, "m", kNullCount, "in.tif", "Tag ", 4, -3, 1); },
            Phase::Directory, true },
        { "bad value in a file named like a field",
            [](Diagnostics& s) { sendError(s, "m", kBadValue, kFileNamedLikeAField, 3U, "FillOrder"); },
            Phase::Directory, true },
        { "null count in a file named like a field",
            [](Diagnostics& s) {
                // The quoted "Tag 1" sits in the file name while the field slot holds ImageWidth,
                // and the case is expected to fail.
                sendError(s, "m", kNullCount, kFileNamedLikeAField, "ImageWidth", 4, 1, 0);
            },
            Phase::Directory, true },
        { "module named like a field",
            [](Diagnostics& s) { sendError(s, kFileNamedLikeAField, "Can not read TIFF directory count"); },
            Phase::Directory, true },
    };
    // SCOPED_TRACE adds the case's label to any failed expectation inside this loop body.
    for (const Message& message : messages) {
        SCOPED_TRACE(message.what);
        Diagnostics sink;
        // The phase has to be set before sending, because each expectation depends on the phase
        // current when the message arrives.
        sink.setPhase(message.phase);
        message.send(sink);
        EXPECT_EQ(sink.failed(), message.fails);
    }
}

// Wrong counts tolerated while a directory is read stay listed after the switch to decoding;
// entering another directory is expected to empty the list.
TEST(Diagnostics, ANewDirectoryStartsANewListOfWrongCounts)
{
    Diagnostics sink;
    sink.setPhase(Diagnostics::Phase::Directory);
    sendWarning(sink, "m", kIgnoredCount, "XResolution");
    sendWarning(sink, "m", kExpectedCount, "WhitePoint", 2, 3UL);
    sink.setPhase(Diagnostics::Phase::Pixels);
    // Names are expected in the order they were sent, XResolution then WhitePoint, although the
    // two come in different formats.
    EXPECT_EQ(sink.fieldsWithWrongCount(), (std::vector<std::string> { "XResolution", "WhitePoint" }));
    sink.setPhase(Diagnostics::Phase::MetadataDirectory);
    // Entering an EXIF directory is expected to start an empty list.
    EXPECT_TRUE(sink.fieldsWithWrongCount().empty());
    // Neither listed wrong count fails the file.
    EXPECT_FALSE(sink.failed());
}

// The first failing message is kept in formatted form, and later ones are expected not to replace
// it.
TEST(Diagnostics, TheFirstProblemIsFormatted)
{
    Diagnostics sink;
    sink.setPhase(Diagnostics::Phase::Directory);
    sendError(sink, "TIFFReadDirectory", kBadValue, "in.tif", 3U, "FillOrder");
    sendError(sink, "m", "second");
    // Worked: kBadValue with "in.tif", 3 and "FillOrder" gives in.tif: Bad value 3 for "FillOrder"
    // tag, which is prefixed with the module and ": "; the later "second" is not kept.
    EXPECT_EQ(sink.firstProblem(), "TIFFReadDirectory: in.tif: Bad value 3 for \"FillOrder\" tag");
}

} // namespace
