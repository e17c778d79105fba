/*
 * Maps a libtiff field to the TagShape its get and set calls use, trying the counted form first,
 * then text, then fixed read counts.
 */
#include "common/TagValue.h"

namespace nconvert {

TagShape shapeOf(const TIFFField* field)
{
    if (TIFFFieldPassCount(field)) {
        switch (TIFFFieldSetGetCountSize(field)) {
        case 2:
            return TagShape::Counted16;
        case 4:
            return TagShape::Counted32;
        default:
            return TagShape::Unsupported;
        }
    }
    if (TIFFFieldDataType(field) == TIFF_ASCII)
        return TagShape::Text;
    const int count = TIFFFieldReadCount(field);
    if (count == 1)
        return TagShape::Scalar;
    // A read count of zero or below gives Unsupported.
    return count > 1 ? TagShape::Fixed : TagShape::Unsupported;
}

} // namespace nconvert
