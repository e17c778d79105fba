/*
 * Copies the input page's descriptive tags onto the output's current directory with TIFFGetField
 * and TIFFSetField: texts, shorts, rationals, subfile type and page number first, then binary
 * blobs, then the colour description. A tag the input lacks is left unset on the output. A text
 * that `exact` holds as stored goes in as a placeholder, for the stored bytes to replace once the
 * directory is written.
 */
#include "output/TagCopier.h"

#include "common/DescriptiveTags.h"

#include <algorithm>
#include <array>

namespace nconvert {

namespace {

// Each is read and set as a single uint16.
constexpr std::array kShortTags {
    TIFFTAG_ORIENTATION,
    TIFFTAG_RESOLUTIONUNIT,
    TIFFTAG_THRESHHOLDING,
    TIFFTAG_INKSET,
};
// Each is read as a count with a data pointer and passed on the same way.
constexpr std::array kBlobTags { TIFFTAG_ICCPROFILE, TIFFTAG_XMLPACKET, TIFFTAG_RICHTIFFIPTC,
    TIFFTAG_PHOTOSHOP };

// A stored text goes in as its placeholder, which the stored bytes replace once written: libtiff
// would keep its first string only, and cut one that lacks its final NUL.
void copyText(TIFF* from, TIFF* to, ttag_t tag, const std::vector<StoredValue>& exact)
{
    // Only an ASCII stored value of the same tag counts.
    const auto stored = std::find_if(exact.begin(), exact.end(),
        [tag](const StoredValue& value) { return value.tag == tag && value.type == TIFF_ASCII; });
    if (stored != exact.end()) {
        TIFFSetField(to, tag, textPlaceholder(*stored).c_str());
        return;
    }
    const char* text = nullptr;
    if (TIFFGetField(from, tag, &text) && text)
        TIFFSetField(to, tag, text);
}

void copyScalars(TIFF* from, TIFF* to, const std::vector<StoredValue>& exact)
{
    for (ttag_t tag : kCopiedTextTags)
        copyText(from, to, tag, exact);
    for (ttag_t tag : kShortTags) {
        uint16_t value = 0;
        if (TIFFGetField(from, tag, &value))
            TIFFSetField(to, tag, value);
    }
    for (ttag_t tag : kCopiedRationalTags) {
        // Read as float and passed on as double, the type a float becomes through TIFFSetField's
        // variable arguments.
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
        // A blob with no data or a count of 0 is not copied.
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

void copyColourDescription(TIFF* from, TIFF* to, const PageLayout& page)
{
    // The colour map is copied only for palette output.
    if (page.outPhotometric == PHOTOMETRIC_PALETTE) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (TIFFGetField(from, TIFFTAG_COLORMAP, &red, &green, &blue))
            TIFFSetField(to, TIFFTAG_COLORMAP, red, green, blue);
    }
    for (ttag_t tag : kCopiedColourTags)
        copyFloatArray(from, to, tag);
    // Coefficients, reference black and white and positioning come from the input only when both
    // the input and the output are YCbCr.
    if (page.outPhotometric == PHOTOMETRIC_YCBCR && page.photometric == PHOTOMETRIC_YCBCR) {
        copyFloatArray(from, to, TIFFTAG_YCBCRCOEFFICIENTS);
        copyFloatArray(from, to, TIFFTAG_REFERENCEBLACKWHITE);
        uint16_t positioning = 0;
        if (TIFFGetField(from, TIFFTAG_YCBCRPOSITIONING, &positioning))
            TIFFSetField(to, TIFFTAG_YCBCRPOSITIONING, positioning);
    }
}

} // namespace

void copyDescriptiveTags(TIFF* from, TIFF* to, const PageLayout& page, const std::vector<StoredValue>& exact)
{
    // Scalars go first, then blobs, then the colour description.
    copyScalars(from, to, exact);
    copyBlobs(from, to);
    copyColourDescription(from, to, page);
}

} // namespace nconvert
