#include "input/MetadataReader.h"

#include "common/DescriptiveTags.h"
#include "input/TagReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace nconvert {

namespace {

// Blobs libtiff knows that hold no offsets into the file: Photoshop's layers, a DNG maker's data.
constexpr uint32_t kImageSourceData = 37724;
constexpr uint32_t kDngPrivateData = 50740;

bool isRational(uint16_t type)
{
    return type == TIFF_RATIONAL || type == TIFF_SRATIONAL;
}

template <size_t N> bool isOneOf(uint16_t tag, const std::array<uint16_t, N>& tags)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Known tags of the page's directory that are copied as values (the private ones are read as stored).
bool wantedInPageDirectory(const TIFFField* field)
{
    const uint32_t tag = TIFFFieldTag(field);
    if (tag == TIFFTAG_EXIFIFD || tag == TIFFTAG_GPSIFD || TIFFFieldIsAnonymous(field))
        return false;
    return tag == kImageSourceData || tag == kDngPrivateData || pointsIntoFile(tag, TIFFFieldDataType(field));
}

// The copied values of the page's directory that libtiff changes: texts, and rationals through float.
bool changedByLibtiff(uint16_t tag, uint16_t type)
{
    if (type == TIFF_ASCII)
        return isOneOf(tag, kCopiedTextTags);
    return isRational(type) && (isOneOf(tag, kCopiedRationalTags) || isOneOf(tag, kCopiedColourTags));
}

// The values of a custom directory that libtiff changes: every text and every rational.
bool changedInCustomDirectory(uint16_t, uint16_t type)
{
    return type == TIFF_ASCII || isRational(type);
}

bool everyTag(const TIFFField*)
{
    return true;
}

// The texts libtiff read as C strings become the stored texts' placeholders (see textPlaceholder).
void useStoredTexts(std::vector<TagValue>& tags, const std::vector<StoredValue>& exact)
{
    for (TagValue& value : tags) {
        if (value.type != TIFF_ASCII || value.unknownToLibtiff)
            continue;
        const auto stored = std::find_if(exact.begin(), exact.end(),
            [&value](const StoredValue& text) { return text.tag == value.tag && text.type == TIFF_ASCII; });
        if (stored == exact.end())
            continue;
        const std::string placeholder = textPlaceholder(*stored);
        value.bytes.assign(placeholder.begin(), placeholder.end());
        value.bytes.push_back(0);
        value.count = uint32_t(value.bytes.size());
    }
}

// libtiff's EXIF table reads the maker note with a 16-bit count and drops a longer one: that one is read
// from the file and added to the written directory.
constexpr uint16_t kMakerNote = 37500;
constexpr const char* kMakerNoteName = "MakerNote";

std::optional<StoredValue> longMakerNote(const InputFile& input, uint64_t exifOffset)
{
    const auto entries = readStoredDirectory(input.fd(), exifOffset, input.format());
    if (!entries)
        return std::nullopt;
    const auto note = std::find_if(
        entries->begin(), entries->end(), [](const StoredEntry& entry) { return entry.tag == kMakerNote; });
    if (note == entries->end() || note->count <= 0xFFFF)
        return std::nullopt;
    return readStoredValue(input.fd(), *note, input.format());
}

// Why a stored entry has no value to copy.
std::string unreadable(const StoredEntry& entry)
{
    if (storedTypeSize(entry.type) == 0)
        return "its type (" + std::to_string(entry.type) + ") is none of TIFF's";
    return entry.count == 0 ? "it has no value" : "its value cannot be read";
}

// Names the tags of the stored directory at `offset` that are neither copied in `values` nor named
// yet: those libtiff left out while reading it.
void noteLeftOut(const InputFile& input, uint64_t offset, const CustomDirectoryValues& values,
    const std::string& where, std::vector<std::string>& notices)
{
    const auto copied = [&values](uint16_t tag) {
        return std::any_of(values.tags.begin(), values.tags.end(),
                   [tag](const TagValue& value) { return value.tag == tag; })
            || std::any_of(values.added.begin(), values.added.end(),
                [tag](const StoredValue& value) { return value.tag == tag; });
    };
    const auto entries = readStoredDirectory(input.fd(), offset, input.format());
    if (!entries)
        return;
    for (const StoredEntry& entry : *entries) {
        const std::string name = where + "tag " + std::to_string(entry.tag);
        const bool named = std::any_of(notices.begin(), notices.end(),
            [&name](const std::string& line) { return line.rfind(name + " ", 0) == 0; });
        if (!copied(entry.tag) && !named)
            notices.push_back(name + " not copied: " + unreadable(entry));
    }
}

struct CustomDirectory {
    const char* name;
    ttag_t offsetTag;
    int (*read)(TIFF*, toff_t);
};

constexpr CustomDirectory kExif { "EXIF", TIFFTAG_EXIFIFD, TIFFReadEXIFDirectory };
constexpr CustomDirectory kGps { "GPS", TIFFTAG_GPSIFD, TIFFReadGPSDirectory };

std::optional<CustomDirectoryValues> readCustomDirectory(TIFF* pageHandle, InputHandlePool& handles,
    const PageLayout& page, const CustomDirectory& directory, std::vector<std::string>& notices)
{
    uint64_t offset = 0;
    if (TIFFGetField(pageHandle, directory.offsetTag, &offset) != 1 || offset == 0)
        return std::nullopt;
    InputHandlePool::Lease lease = handles.borrow(page.directoryOffset, false);
    InputHandlePool::Handle& handle = *lease;
    handle.directoryOffset = 0; // off the page's directory from here: the next borrower moves it back
    handle.sink.setPhase(Diagnostics::Phase::Directory);
    const InputFile& input = handles.input();
    const std::optional<StoredValue> makerNote
        = directory.offsetTag == TIFFTAG_EXIFIFD ? longMakerNote(input, offset) : std::nullopt;
    handle.sink.setFieldReadElsewhere(makerNote ? kMakerNoteName : nullptr);
    const bool read = directory.read(handle.tif.get(), offset) == 1;
    handle.sink.setFieldReadElsewhere(nullptr);
    const std::string where = std::string(directory.name) + " ";
    if (!read || handle.sink.failed()) {
        const std::string why = handle.sink.failed() ? " (" + handle.sink.firstProblem() + ")" : "";
        notices.push_back("page " + std::to_string(page.index + 1) + ": " + where
            + "directory not copied: it cannot be read" + why);
        return std::nullopt;
    }
    CustomDirectoryValues values { readTags(handle.tif.get(), everyTag, where, notices),
        readStoredValues(input.fd(), offset, input.format(), changedInCustomDirectory), {} };
    useStoredTexts(values.tags, values.exact);
    if (makerNote)
        values.added.push_back(*makerNote);
    noteLeftOut(input, offset, values, where, notices);
    return values;
}

void noteSubIfds(TIFF* pageHandle, std::vector<std::string>& notices)
{
    uint16_t count = 0;
    uint64_t* offsets = nullptr;
    if (TIFFGetField(pageHandle, TIFFTAG_SUBIFD, &count, &offsets) == 1 && count > 0)
        notices.push_back("tag 330 (SubIFD) not copied: it points into the input file");
}

template <typename T> void append(std::vector<uint8_t>& bytes, T value)
{
    const size_t at = bytes.size();
    bytes.resize(at + sizeof value);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// A stored value in the form libtiff takes it: numbers in the machine's order, rationals as float.
TagValue inLibtiffForm(const StoredValue& stored)
{
    TagValue value { stored.tag, TIFFDataType(stored.type), true, uint32_t(stored.count), {} };
    const bool machineOrder = stored.bigEndian == (std::endian::native == std::endian::big);
    if (!isRational(stored.type) && (machineOrder || storedTypeSize(stored.type) == 1)) {
        value.bytes = stored.bytes;
        return value;
    }
    value.bytes.reserve(stored.count * 8);
    for (size_t i = 0; i < stored.count; ++i) {
        if (isRational(stored.type)) {
            const uint64_t numerator = stored.number(2 * i);
            const uint64_t denominator = stored.number(2 * i + 1);
            const double top = stored.type == TIFF_SRATIONAL ? double(int32_t(numerator)) : double(numerator);
            const double bottom
                = stored.type == TIFF_SRATIONAL ? double(int32_t(denominator)) : double(denominator);
            append(value.bytes, float(bottom == 0 ? 0 : top / bottom));
            continue;
        }
        switch (storedTypeSize(stored.type)) {
        case 1:
            append(value.bytes, uint8_t(stored.number(i)));
            break;
        case 2:
            append(value.bytes, uint16_t(stored.number(i)));
            break;
        case 4:
            append(value.bytes, uint32_t(stored.number(i)));
            break;
        default:
            append(value.bytes, stored.number(i));
        }
    }
    return value;
}

bool isPrivate(TIFF* tif, uint16_t tag)
{
    const TIFFField* field = TIFFFindField(tif, tag, TIFF_ANY);
    return !field || TIFFFieldIsAnonymous(field);
}

// The tags libtiff does not know, as the page's directory stores them (the first entry of a tag):
// libtiff takes the last of two, cuts a text lacking its final NUL, and drops what it cannot read
// (a 64-bit value of a classic TIFF, a type it does not know, a null count) without a word.
void readPrivateTags(TIFF* pageHandle, const InputFile& input, const PageLayout& page, PageMetadata& metadata)
{
    const auto entries = readStoredDirectory(input.fd(), page.directoryOffset, input.format());
    if (!entries)
        return;
    std::vector<uint16_t> seen;
    for (const StoredEntry& entry : *entries) {
        if (std::find(seen.begin(), seen.end(), entry.tag) != seen.end() || !isPrivate(pageHandle, entry.tag))
            continue;
        seen.push_back(entry.tag);
        const std::string name = "tag " + std::to_string(entry.tag) + " not copied: ";
        const std::optional<StoredValue> stored = storedTypeSize(entry.type) == 0
            ? std::nullopt
            : readStoredValue(input.fd(), entry, input.format());
        if (pointsIntoFile(entry.tag, TIFFDataType(entry.type)))
            metadata.notices.push_back(name + "it points into the input file");
        else if (!stored || entry.count == 0 || stored->count > UINT32_MAX)
            metadata.notices.push_back(name + unreadable(entry));
        else
            metadata.privateTags.push_back(inLibtiffForm(*stored));
        if (stored && (isRational(stored->type) || stored->type == TIFF_ASCII))
            metadata.exact.push_back(*stored);
    }
}

} // namespace

PageMetadata readPageMetadata(TIFF* pageHandle, InputHandlePool& handles, const PageLayout& page)
{
    PageMetadata metadata;
    const InputFile& input = handles.input();
    metadata.privateTags = readTags(pageHandle, wantedInPageDirectory, "", metadata.notices);
    readPrivateTags(pageHandle, input, page, metadata);
    const std::vector<StoredValue> described
        = readStoredValues(input.fd(), page.directoryOffset, input.format(), changedByLibtiff);
    metadata.exact.insert(metadata.exact.end(), described.begin(), described.end());
    noteSubIfds(pageHandle, metadata.notices);
    metadata.exif = readCustomDirectory(pageHandle, handles, page, kExif, metadata.notices);
    metadata.gps = readCustomDirectory(pageHandle, handles, page, kGps, metadata.notices);
    return metadata;
}

} // namespace nconvert
