#include "input/MetadataReader.h"

#include "input/TagReader.h"

#include <algorithm>

namespace nconvert {

namespace {

// Blobs libtiff knows that hold no offsets into the file: Photoshop's layers, a DNG maker's data.
constexpr uint32_t kImageSourceData = 37724;
constexpr uint32_t kDngPrivateData = 50740;

bool wantedInPageDirectory(const TIFFField* field)
{
    const uint32_t tag = TIFFFieldTag(field);
    if (tag == TIFFTAG_EXIFIFD || tag == TIFFTAG_GPSIFD)
        return false;
    return TIFFFieldIsAnonymous(field) || tag == kImageSourceData || tag == kDngPrivateData
        || pointsIntoFile(tag, TIFFFieldDataType(field));
}

bool everyTag(const TIFFField*)
{
    return true;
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
    const bool read = directory.read(handle.tif.get(), offset) == 1;
    const std::string where = std::string(directory.name) + " ";
    if (!read || handle.sink.failed()) {
        const std::string why = handle.sink.failed() ? " (" + handle.sink.firstProblem() + ")" : "";
        notices.push_back("page " + std::to_string(page.index + 1) + ": " + where
            + "directory not copied: it cannot be read" + why);
        return std::nullopt;
    }
    return CustomDirectoryValues { readTags(handle.tif.get(), everyTag, where, notices),
        handles.input().storedRationals(offset) };
}

void noteSubIfds(TIFF* pageHandle, std::vector<std::string>& notices)
{
    uint16_t count = 0;
    uint64_t* offsets = nullptr;
    if (TIFFGetField(pageHandle, TIFFTAG_SUBIFD, &count, &offsets) == 1 && count > 0)
        notices.push_back("tag 330 (SubIFD) not copied: it points into the input file");
}

// The stored words of the rational private tags, which libtiff hands over as float.
std::vector<StoredRationals> privateRationals(
    const InputFile& input, const PageLayout& page, const std::vector<TagValue>& privateTags)
{
    const auto isNotPrivate = [&privateTags](const StoredRationals& stored) {
        return std::none_of(privateTags.begin(), privateTags.end(),
            [&stored](const TagValue& value) { return value.tag == stored.tag && value.unknownToLibtiff; });
    };
    const bool any = std::any_of(privateTags.begin(), privateTags.end(), [](const TagValue& value) {
        return value.unknownToLibtiff && (value.type == TIFF_RATIONAL || value.type == TIFF_SRATIONAL);
    });
    if (!any)
        return {};
    std::vector<StoredRationals> stored = input.storedRationals(page.directoryOffset);
    std::erase_if(stored, isNotPrivate);
    return stored;
}

} // namespace

PageMetadata readPageMetadata(TIFF* pageHandle, InputHandlePool& handles, const PageLayout& page)
{
    PageMetadata metadata;
    metadata.privateTags = readTags(pageHandle, wantedInPageDirectory, "", metadata.notices);
    metadata.privateRationals = privateRationals(handles.input(), page, metadata.privateTags);
    noteSubIfds(pageHandle, metadata.notices);
    metadata.exif = readCustomDirectory(pageHandle, handles, page, kExif, metadata.notices);
    metadata.gps = readCustomDirectory(pageHandle, handles, page, kGps, metadata.notices);
    return metadata;
}

} // namespace nconvert
