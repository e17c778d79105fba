#include "input/MetadataReader.h"

#include "common/DescriptiveTags.h"
#include "input/PrivateTagReader.h"
#include "input/TagReader.h"

#include <algorithm>

namespace nconvert {

namespace {

// Blobs libtiff knows that hold no offsets into the file: Photoshop's layers, a DNG maker's data.
constexpr uint32_t kImageSourceData = 37724;
constexpr uint32_t kDngPrivateData = 50740;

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
    return isRationalType(type) && (isOneOf(tag, kCopiedRationalTags) || isOneOf(tag, kCopiedColourTags));
}

// The values of a custom directory that libtiff changes: every text and every rational.
bool changedInCustomDirectory(uint16_t, uint16_t type)
{
    return type == TIFF_ASCII || isRationalType(type);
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
            notices.push_back(name + " not copied: " + whyNoValue(entry));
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
