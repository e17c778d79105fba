/*
 * Writes a page's EXIF and GPS directories ahead of its own and sets its metadata tags, patching
 * the written bytes where libtiff cannot store a value as the input had it. writeCustomDirectories
 * must run first, because each custom directory replaces libtiff's current one and the page's
 * directory is recreated afterwards. setMetadataTags later points the page at the returned
 * offsets. restoreStoredValues overwrites entries in the file through the descriptor and names the
 * values it could not place.
 */
#include "output/MetadataWriter.h"

#include "common/Failure.h"
#include "output/TagWriter.h"

#include <string>

namespace nconvert {

namespace {

void setTags(TIFF* tif, const std::vector<TagValue>& tags, const std::string& where, Notices& notices)
{
    for (const TagValue& value : tags) {
        // writeTag returns null on success; otherwise its reason becomes a notice prefixed with
        // `where`, such as "EXIF tag N not copied: ...".
        if (const char* why = writeTag(tif, value))
            notices.add(where + "tag " + std::to_string(value.tag) + " not copied: " + why);
    }
}

struct CustomDirectory {
    const char* name;
    int (*create)(TIFF*);
};

// libtiff writes rationals from the float or double it holds, and texts as C strings; the stored values
// then replace them, so that 1/250 stays 1/250 and every string of a text is kept.
uint64_t writeCustomDirectory(TIFF* tif, int fd, const CustomDirectoryValues& values,
    const CustomDirectory& directory, Notices& notices)
{
    const std::string name = directory.name;
    // libtiff 4.5 starts a custom directory over the values of the one before without freeing them.
    TIFFFreeDirectory(tif);
    if (directory.create(tif) != 0)
        throw Failure("cannot write output: cannot start the " + name + " directory");
    setTags(tif, values.tags, name + " ", notices);
    uint64_t offset = 0;
    // An offset of 0 would point at the header, so it counts as a failed write.
    if (TIFFWriteCustomDirectory(tif, &offset) != 1 || offset == 0)
        throw Failure("cannot write output: cannot write the " + name + " directory");
    const StoredFormat format { TIFFIsBigTIFF(tif) != 0, TIFFIsBigEndian(tif) != 0 };
    restoreStoredValues(fd, offset, format, values.exact, name + " ", notices);
    if (values.added.empty())
        return offset;
    // Values libtiff could not write are appended with a copy of the directory, and the copy's
    // offset replaces the one just written.
    const std::optional<uint64_t> copy = appendWithValues(fd, offset, format, values.added);
    if (!copy)
        throw Failure("cannot write output: disk full or not writable");
    return *copy;
}

constexpr CustomDirectory kExif { "EXIF", TIFFCreateEXIFDirectory };
constexpr CustomDirectory kGps { "GPS", TIFFCreateGPSDirectory };

} // namespace

void restoreStoredValues(int fd, uint64_t offset, StoredFormat format, const std::vector<StoredValue>& values,
    const std::string& where, Notices& notices)
{
    const std::optional<std::vector<uint16_t>> missed = overwriteStoredValues(fd, offset, format, values);
    if (!missed)
        throw Failure("cannot write output: disk full or not writable");
    for (uint16_t tag : *missed) {
        const std::string name = where + "tag " + std::to_string(tag);
        // No second notice for a tag already named, for example by setTags' "not copied".
        if (!notices.hasLineStartingWith(name + " "))
            notices.add(name + " not copied as stored");
    }
}

CustomDirectoryOffsets writeCustomDirectories(
    TIFF* tif, int fd, const PageMetadata& metadata, Notices& notices)
{
    CustomDirectoryOffsets offsets;
    if (metadata.exif)
        offsets.exif = writeCustomDirectory(tif, fd, *metadata.exif, kExif, notices);
    if (metadata.gps)
        offsets.gps = writeCustomDirectory(tif, fd, *metadata.gps, kGps, notices);
    // The page's own directory is recreated only when a custom directory replaced it.
    if (metadata.exif || metadata.gps) {
        TIFFFreeDirectory(tif);
        TIFFCreateDirectory(tif);
    }
    return offsets;
}

void setMetadataTags(
    TIFF* tif, const PageMetadata& metadata, const CustomDirectoryOffsets& offsets, Notices& notices)
{
    setTags(tif, metadata.privateTags, "", notices);
    if (offsets.exif)
        TIFFSetField(tif, TIFFTAG_EXIFIFD, offsets.exif);
    if (offsets.gps)
        TIFFSetField(tif, TIFFTAG_GPSIFD, offsets.gps);
}

} // namespace nconvert
