#include "output/TagCopier.h"

#include <array>

namespace nconvert {

namespace {

constexpr std::array kTextTags {
    TIFFTAG_DOCUMENTNAME,
    TIFFTAG_IMAGEDESCRIPTION,
    TIFFTAG_MAKE,
    TIFFTAG_MODEL,
    TIFFTAG_PAGENAME,
    TIFFTAG_SOFTWARE,
    TIFFTAG_DATETIME,
    TIFFTAG_ARTIST,
    TIFFTAG_HOSTCOMPUTER,
    TIFFTAG_COPYRIGHT,
};
constexpr std::array kShortTags {
    TIFFTAG_ORIENTATION,
    TIFFTAG_RESOLUTIONUNIT,
    TIFFTAG_THRESHHOLDING,
    TIFFTAG_INKSET,
};
constexpr std::array kFloatTags { TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION, TIFFTAG_XPOSITION,
    TIFFTAG_YPOSITION };
constexpr std::array kBlobTags { TIFFTAG_ICCPROFILE, TIFFTAG_XMLPACKET, TIFFTAG_RICHTIFFIPTC,
    TIFFTAG_PHOTOSHOP };

void copyScalars(TIFF* from, TIFF* to)
{
    for (ttag_t tag : kTextTags) {
        const char* text = nullptr;
        if (TIFFGetField(from, tag, &text) && text)
            TIFFSetField(to, tag, text);
    }
    for (ttag_t tag : kShortTags) {
        uint16_t value = 0;
        if (TIFFGetField(from, tag, &value))
            TIFFSetField(to, tag, value);
    }
    for (ttag_t tag : kFloatTags) {
        float value = 0;
        if (TIFFGetField(from, tag, &value))
            TIFFSetField(to, tag, double(value));
    }
    uint32_t subfileType = 0;
    if (TIFFGetField(from, TIFFTAG_SUBFILETYPE, &subfileType))
        TIFFSetField(to, TIFFTAG_SUBFILETYPE, subfileType);
    uint16_t pageNumber = 0, pageCount = 0;
    if (TIFFGetField(from, TIFFTAG_PAGENUMBER, &pageNumber, &pageCount))
        TIFFSetField(to, TIFFTAG_PAGENUMBER, pageNumber, pageCount);
}

void copyBlobs(TIFF* from, TIFF* to)
{
    for (ttag_t tag : kBlobTags) {
        uint32_t count = 0;
        void* data = nullptr;
        if (TIFFGetField(from, tag, &count, &data) && data && count > 0)
            TIFFSetField(to, tag, count, data);
    }
}

void copyFloatArray(TIFF* from, TIFF* to, ttag_t tag)
{
    float* values = nullptr;
    if (TIFFGetField(from, tag, &values) && values)
        TIFFSetField(to, tag, values);
}

// GeoTIFF and GDAL tags: values only (no offsets into the old file), unknown to libtiff itself.
constexpr std::array kGeoTags {
    33550U, // ModelPixelScale
    33922U, // ModelTiepoint
    34264U, // ModelTransformation
    34735U, // GeoKeyDirectory
    34736U, // GeoDoubleParams
    34737U, // GeoAsciiParams
    42112U, // GDAL_METADATA
    42113U, // GDAL_NODATA
};

// libtiff reads unknown tags as anonymous fields (a count and the values); the output must learn the
// field before it takes a value.
void copyGeoTags(TIFF* from, TIFF* to)
{
    for (uint32_t tag : kGeoTags) {
        const TIFFField* field = TIFFFindField(from, tag, TIFF_ANY);
        uint32_t count = 0;
        void* data = nullptr;
        if (!field || !TIFFFieldPassCount(field) || TIFFFieldReadCount(field) != TIFF_VARIABLE2
            || !TIFFGetField(from, tag, &count, &data) || !data || count == 0)
            continue;
        if (!TIFFFindField(to, tag, TIFF_ANY)) {
            TIFFFieldInfo info { tag, TIFF_VARIABLE2, TIFF_VARIABLE2, TIFFFieldDataType(field), FIELD_CUSTOM,
                1, 1, const_cast<char*>(TIFFFieldName(field)) };
            if (TIFFMergeFieldInfo(to, &info, 1) != 0)
                continue;
        }
        TIFFSetField(to, tag, count, data);
    }
}

void copyColourDescription(TIFF* from, TIFF* to, const PageLayout& page)
{
    if (page.outPhotometric == PHOTOMETRIC_PALETTE) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (TIFFGetField(from, TIFFTAG_COLORMAP, &red, &green, &blue))
            TIFFSetField(to, TIFFTAG_COLORMAP, red, green, blue);
    }
    copyFloatArray(from, to, TIFFTAG_WHITEPOINT);
    copyFloatArray(from, to, TIFFTAG_PRIMARYCHROMATICITIES);
    if (page.outPhotometric == PHOTOMETRIC_YCBCR && page.photometric == PHOTOMETRIC_YCBCR) {
        copyFloatArray(from, to, TIFFTAG_YCBCRCOEFFICIENTS);
        copyFloatArray(from, to, TIFFTAG_REFERENCEBLACKWHITE);
        uint16_t positioning = 0;
        if (TIFFGetField(from, TIFFTAG_YCBCRPOSITIONING, &positioning))
            TIFFSetField(to, TIFFTAG_YCBCRPOSITIONING, positioning);
    }
}

} // namespace

void copyDescriptiveTags(TIFF* from, TIFF* to, const PageLayout& page)
{
    copyScalars(from, to);
    copyBlobs(from, to);
    copyColourDescription(from, to, page);
    copyGeoTags(from, to);
}

} // namespace nconvert
