/*
 * Sets one tag value from raw bytes on libtiff's current directory, choosing the form of the
 * TIFFSetField call from the field's shape. writeTag checks the value, finds the field or defines
 * one, and checks the byte size against the field's element size; setValue then dispatches on the
 * shape, and setScalar passes single values. Each refusal comes back as a reason string, and null
 * means the value was set.
 */
#include "output/TagWriter.h"

#include <cstring>

namespace nconvert {

namespace {

// memcpy reads bytes at any alignment.
template <typename T> T load(const uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

bool isFloating(TIFFDataType type)
{
    return type == TIFF_RATIONAL || type == TIFF_SRATIONAL || type == TIFF_FLOAT || type == TIFF_DOUBLE;
}

// One value goes through TIFFSetField's variable arguments: promoted integers, or a double.
int setScalar(TIFF* tif, const TIFFField* field, const TagValue& value)
{
    const uint8_t* bytes = value.bytes.data();
    const size_t size = value.bytes.size();
    if (isFloating(TIFFFieldDataType(field)))
        return TIFFSetField(tif, value.tag, size == 8 ? load<double>(bytes) : double(load<float>(bytes)));
    switch (size) {
    case 1:
        // 1- and 2-byte values are passed as int, the type they take through variable arguments.
        return TIFFSetField(tif, value.tag, int(bytes[0]));
    case 2:
        return TIFFSetField(tif, value.tag, int(load<uint16_t>(bytes)));
    case 4:
        return TIFFSetField(tif, value.tag, load<uint32_t>(bytes));
    default:
        return TIFFSetField(tif, value.tag, load<uint64_t>(bytes));
    }
}

int setValue(TIFF* tif, const TIFFField* field, const TagValue& value)
{
    void* data = const_cast<uint8_t*>(value.bytes.data());
    switch (shapeOf(field)) {
    case TagShape::Counted16:
        // A count above 16 bits is refused without calling libtiff.
        return value.count <= 0xFFFF && TIFFSetField(tif, value.tag, int(value.count), data);
    case TagShape::Counted32:
        return TIFFSetField(tif, value.tag, value.count, data);
    case TagShape::Text:
        // A text must end in its NUL to be passed as a C string.
        return value.bytes.back() == 0 && TIFFSetField(tif, value.tag, static_cast<const char*>(data));
    case TagShape::Fixed:
        // A fixed field takes exactly the count libtiff writes for it.
        return value.count == uint32_t(TIFFFieldWriteCount(field)) && TIFFSetField(tif, value.tag, data);
    case TagShape::Scalar:
        return value.count == 1 && setScalar(tif, field, value);
    default:
        return 0;
    }
}

// libtiff keeps the name's address: it must outlive the file.
char kPrivateFieldName[] = "private tag";

const TIFFField* defineField(TIFF* tif, const TagValue& value)
{
    // Defined as a custom field with a variable 32-bit count, passed with its count, of the
    // value's own type.
    TIFFFieldInfo info { value.tag, TIFF_VARIABLE2, TIFF_VARIABLE2, value.type, FIELD_CUSTOM, 1, 1,
        kPrivateFieldName };
    if (TIFFMergeFieldInfo(tif, &info, 1) != 0)
        return nullptr;
    return TIFFFindField(tif, value.tag, TIFF_ANY);
}

bool isWide(TIFFDataType type)
{
    return type == TIFF_LONG8 || type == TIFF_SLONG8 || type == TIFF_IFD8;
}

} // namespace

const char* writeTag(TIFF* tif, const TagValue& value)
{
    // Empty values are refused first; setValue reads the last byte of a text.
    if (value.bytes.empty() || value.count == 0)
        return "it has no value";
    if (isWide(value.type) && !TIFFIsBigTIFF(tif))
        return "its 64-bit values do not fit a classic TIFF";
    const TIFFField* field = TIFFFindField(tif, value.tag, TIFF_ANY);
    // A field libtiff knows although the value was unknown to it is one the output's encoding
    // uses, so the value is not set over it.
    if (field && value.unknownToLibtiff)
        return "the output's encoding uses this tag";
    if (!field && value.unknownToLibtiff)
        field = defineField(tif, value);
    if (!field)
        return "libtiff cannot define it";
    // Example: a SHORT field has elements of 2 bytes, so a count of 3 needs exactly 6 bytes.
    if (uint64_t(TIFFFieldSetGetSize(field)) * value.count != value.bytes.size())
        return "its values do not fit the field";
    return setValue(tif, field, value) == 1 ? nullptr : "libtiff refused its value";
}

} // namespace nconvert
