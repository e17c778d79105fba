#include "output/MetadataWriter.h"

#include "common/Failure.h"
#include "output/TagWriter.h"

#include <string>

namespace nconvert {

namespace {

void setTags(TIFF* tif, const std::vector<TagValue>& tags, const std::string& where, Notices& notices)
{
    for (const TagValue& value : tags) {
        if (const char* why = writeTag(tif, value))
            notices.add(where + "tag " + std::to_string(value.tag) + " not copied: " + why);
    }
}

uint64_t writeCustomDirectory(
    TIFF* tif, const std::vector<TagValue>& tags, int (*create)(TIFF*), const char* name, Notices& notices)
{
    if (create(tif) != 0)
        throw Failure(std::string("cannot write output: cannot start the ") + name + " directory");
    setTags(tif, tags, std::string(name) + " ", notices);
    uint64_t offset = 0;
    if (TIFFWriteCustomDirectory(tif, &offset) != 1 || offset == 0)
        throw Failure(std::string("cannot write output: cannot write the ") + name + " directory");
    return offset;
}

} // namespace

CustomDirectoryOffsets writeCustomDirectories(TIFF* tif, const PageMetadata& metadata, Notices& notices)
{
    CustomDirectoryOffsets offsets;
    if (metadata.exif)
        offsets.exif = writeCustomDirectory(tif, *metadata.exif, TIFFCreateEXIFDirectory, "EXIF", notices);
    if (metadata.gps)
        offsets.gps = writeCustomDirectory(tif, *metadata.gps, TIFFCreateGPSDirectory, "GPS", notices);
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
