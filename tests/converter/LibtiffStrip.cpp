#include "LibtiffStrip.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace nconvert_test {

namespace {

std::vector<uint8_t> throughLibtiff(
    bool encode, const StripFields& fields, const std::vector<uint8_t>& in, size_t size)
{
    std::string folder = (std::filesystem::temp_directory_path() / "striptest-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        return {};
    const std::string path = folder + "/strip.tif";
    std::vector<uint8_t> out;
    if (TIFF* tif = TIFFOpen(path.c_str(), "w")) {
        fields(tif);
        void* data = const_cast<uint8_t*>(in.data());
        const bool written = (encode ? TIFFWriteEncodedStrip(tif, 0, data, tmsize_t(in.size()))
                                     : TIFFWriteRawStrip(tif, 0, data, tmsize_t(in.size())))
            >= 0;
        TIFFClose(tif);
        if (written && (tif = TIFFOpen(path.c_str(), "r"))) {
            out.resize(encode ? TIFFGetStrileByteCount(tif, 0) : size);
            const tmsize_t read = encode ? TIFFReadRawStrip(tif, 0, out.data(), tmsize_t(out.size()))
                                         : TIFFReadEncodedStrip(tif, 0, out.data(), tmsize_t(out.size()));
            if (read != tmsize_t(out.size()))
                out.clear();
            TIFFClose(tif);
        }
    }
    std::filesystem::remove_all(folder);
    return out;
}

} // namespace

std::vector<uint8_t> libtiffEncodeStrip(const StripFields& fields, const std::vector<uint8_t>& pixels)
{
    return throughLibtiff(true, fields, pixels, 0);
}

std::vector<uint8_t> libtiffDecodeStrip(
    const StripFields& fields, const std::vector<uint8_t>& stream, size_t size)
{
    return throughLibtiff(false, fields, stream, size);
}

} // namespace nconvert_test
