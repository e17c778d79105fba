/*
 * Runs single strips through libtiff by writing a temporary one-strip file and reading it back. To
 * encode, pixels are written through the codec and the raw strip is read back; to decode, the raw
 * stream is written unchanged and read back through the codec. libtiffComplainsAbout replaces
 * libtiff's global error and warning handlers with a counter around one decode, then restores
 * them. writeRawPages stores already coded strips or tiles in a multi-page file without recoding
 * them.
 */
#include "LibtiffStrip.h"

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace nconvert_test {

namespace {

std::vector<uint8_t> throughLibtiff(
    bool encode, const StripFields& fields, const std::vector<uint8_t>& in, size_t size)
{
    // mkdtemp replaces the XXXXXX in place, so the string must be writable; the folder is unique
    // to this call.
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
        // Closing writes the strip and the directory out, so the file can then be reopened for
        // reading.
        TIFFClose(tif);
        if (written && (tif = TIFFOpen(path.c_str(), "r"))) {
            // When encoding, the read size is the stored strip's byte count; when decoding, it is
            // the caller's expected size.
            out.resize(encode ? TIFFGetStrileByteCount(tif, 0) : size);
            const tmsize_t read = encode ? TIFFReadRawStrip(tif, 0, out.data(), tmsize_t(out.size()))
                                         : TIFFReadEncodedStrip(tif, 0, out.data(), tmsize_t(out.size()));
            // A short or failed read empties the result, so callers treat empty as failure.
            if (read != tmsize_t(out.size()))
                out.clear();
            TIFFClose(tif);
        }
    }
    std::filesystem::remove_all(folder);
    return out;
}

// Counts libtiff reports since libtiffComplainsAbout last reset it.
int t_complaints = 0;

void countComplaint(const char*, const char*, va_list)
{
    ++t_complaints;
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

bool libtiffComplainsAbout(const StripFields& fields, const std::vector<uint8_t>& stream, size_t size)
{
    t_complaints = 0;
    const TIFFErrorHandler oldError = TIFFSetErrorHandler(countComplaint);
    const TIFFErrorHandler oldWarning = TIFFSetWarningHandler(countComplaint);
    // A decode that does not return exactly `size` bytes counts as a complaint, even if libtiff
    // printed nothing.
    const bool decoded = libtiffDecodeStrip(fields, stream, size).size() == size;
    TIFFSetErrorHandler(oldError);
    TIFFSetWarningHandler(oldWarning);
    return !decoded || t_complaints > 0;
}

bool writeRawPages(const std::string& path, const std::vector<RawPage>& pages)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (const RawPage& page : pages) {
        page.fields(tif);
        // The loop stops at the first strip that fails. On tiled pages, the strip index is passed
        // as the tile index.
        for (uint32_t strip = 0; strip < page.strips.size() && ok; ++strip) {
            auto* data = const_cast<uint8_t*>(page.strips[strip].data());
            const auto size = tmsize_t(page.strips[strip].size());
            ok = (TIFFIsTiled(tif) ? TIFFWriteRawTile(tif, strip, data, size)
                                   : TIFFWriteRawStrip(tif, strip, data, size))
                >= 0;
        }
        // TIFFWriteDirectory closes the page, so the next page's fields go into a new directory.
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

} // namespace nconvert_test
