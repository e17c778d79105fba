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

template <typename Tags> bool isOneOf(uint16_t tag, const Tags& tags)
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

// The first entry of `tag` in `entries`: the one libtiff and other readers take.
const StoredEntry* firstEntry(const std::optional<std::vector<StoredEntry>>& entries, uint32_t tag)
{
    if (!entries)
        return nullptr;
    const auto entry = std::find_if(
        entries->begin(), entries->end(), [tag](const StoredEntry& stored) { return stored.tag == tag; });
    return entry == entries->end() ? nullptr : &*entry;
}

template <typename Value> void eraseTag(std::vector<Value>& values, uint32_t tag)
{
    std::erase_if(values, [tag](const Value& value) { return value.tag == tag; });
}

// Tags libtiff sets and writes only together (one field of its directory each).
constexpr std::array<std::array<uint16_t, 2>, 2> kWrittenInPairs { {
    { TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION },
    { TIFFTAG_XPOSITION, TIFFTAG_YPOSITION },
} };

// The page's fields that libtiff left out or cut for their count (see Diagnostics) are left out: named
// in a notice, unset so that no tag copier writes a cut value, and with them the other tag of a pair
// libtiff writes only together. Returns the tags left out.
std::vector<uint16_t> leaveOutWrongCounts(InputHandlePool::Handle& pageHandle, const InputFile& input,
    const PageLayout& page, PageMetadata& metadata)
{
    TIFF* tif = pageHandle.tif.get();
    std::vector<uint16_t> tags;
    const auto entries = readStoredDirectory(input.fd(), page.directoryOffset, input.format());
    for (const std::string& name : pageHandle.sink.fieldsWithWrongCount()) {
        const TIFFField* field = TIFFFieldWithName(tif, name.c_str());
        if (!field)
            continue;
        const uint16_t tag = uint16_t(TIFFFieldTag(field));
        TIFFUnsetField(tif, tag);
        const StoredEntry* entry = firstEntry(entries, tag);
        const std::string count = entry ? " (" + std::to_string(entry->count) + ")" : "";
        metadata.notices.push_back(
            tagText(field) + " not copied: its count" + count + " is not the one TIFF defines");
        tags.push_back(tag);
    }
    for (const auto& pair : kWrittenInPairs) {
        for (size_t i = 0; i < 2; ++i) {
            const uint16_t partner = pair[1 - i];
            if (!isOneOf(pair[i], tags) || isOneOf(partner, tags) || !firstEntry(entries, partner))
                continue;
            TIFFUnsetField(tif, partner);
            metadata.notices.push_back(tagText(TIFFFieldWithTag(tif, partner))
                + " not copied: libtiff writes it only together with tag " + std::to_string(pair[i]));
            tags.push_back(partner);
        }
    }
    return tags;
}

// The fields of an EXIF or GPS directory that libtiff left out or cut for their count (a maker note of
// more than 65,535 bytes, a date without its final NUL, ...) are taken from the stored directory at
// `offset` and added as stored; one that points into the file is named in a notice instead.
void restoreWrongCounts(TIFF* tif, const Diagnostics& sink, const InputFile& input, uint64_t offset,
    CustomDirectoryValues& values, const std::string& where, std::vector<std::string>& notices)
{
    const auto entries = readStoredDirectory(input.fd(), offset, input.format());
    for (const std::string& name : sink.fieldsWithWrongCount()) {
        const TIFFField* field = TIFFFieldWithName(tif, name.c_str());
        if (!field)
            continue;
        const uint32_t tag = TIFFFieldTag(field);
        eraseTag(values.tags, tag);
        eraseTag(values.exact, tag);
        const StoredEntry* entry = firstEntry(entries, tag);
        if (!entry)
            continue;
        if (pointsIntoFile(tag, TIFFDataType(entry->type)))
            notices.push_back(where + tagText(field) + " not copied: it points into the input file");
        else if (std::optional<StoredValue> stored = readStoredValue(input.fd(), *entry, input.format()))
            values.added.push_back(std::move(*stored));
    }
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
    handle.sink.setPhase(Diagnostics::Phase::MetadataDirectory);
    const InputFile& input = handles.input();
    const bool read = directory.read(handle.tif.get(), offset) == 1;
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
    restoreWrongCounts(handle.tif.get(), handle.sink, input, offset, values, where, notices);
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

PageMetadata readPageMetadata(
    InputHandlePool::Handle& pageHandle, InputHandlePool& handles, const PageLayout& page)
{
    PageMetadata metadata;
    const InputFile& input = handles.input();
    TIFF* tif = pageHandle.tif.get();
    metadata.privateTags = readTags(tif, wantedInPageDirectory, "", metadata.notices);
    readPrivateTags(tif, input, page, metadata);
    std::vector<StoredValue> described
        = readStoredValues(input.fd(), page.directoryOffset, input.format(), changedByLibtiff);
    for (uint16_t tag : leaveOutWrongCounts(pageHandle, input, page, metadata))
        eraseTag(described, tag);
    metadata.exact.insert(metadata.exact.end(), described.begin(), described.end());
    noteSubIfds(tif, metadata.notices);
    metadata.exif = readCustomDirectory(tif, handles, page, kExif, metadata.notices);
    metadata.gps = readCustomDirectory(tif, handles, page, kGps, metadata.notices);
    return metadata;
}

} // namespace nconvert
