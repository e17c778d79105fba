#include "check/JpegCheck.h"

#include "codecs/JpegErrorExit.h"
#include "common/Failure.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <string>

namespace nconvert {

namespace {

// Everything libjpeg may unwind past with longjmp lives here, in plain C types. The strip is decoded
// at an eighth of its size: every Huffman code of every block is still read and checked, but only the
// DC coefficients are transformed, in the stored colour space.
bool decodeStrip(jpeg_decompress_struct& info, JpegErrorExit& trap, const std::vector<uint8_t>& tables,
    const std::vector<uint8_t>& strip, std::vector<JSAMPLE>& row)
{
    if (setjmp(trap.jump))
        return false;
    jpeg_create_decompress(&info);
    if (!tables.empty()) {
        jpeg_mem_src(&info, tables.data(), static_cast<unsigned long>(tables.size()));
        jpeg_read_header(&info, FALSE);
    }
    jpeg_mem_src(&info, strip.data(), static_cast<unsigned long>(strip.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    info.scale_num = 1;
    info.scale_denom = 8;
    info.out_color_space = info.jpeg_color_space;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    if (!jpeg_start_decompress(&info))
        return false;
    row.resize(size_t(info.output_width) * size_t(info.output_components));
    JSAMPROW rows[1] = { row.data() };
    while (info.output_scanline < info.output_height) {
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

void checkJpegStrip(const std::vector<uint8_t>& tables, const std::vector<uint8_t>& strip, uint32_t width,
    uint32_t rows, int components)
{
    jpeg_decompress_struct info {};
    JpegErrorExit trap;
    info.err = catchJpegErrors(trap, JpegWarnings::Fatal);
    std::vector<JSAMPLE> row;
    const bool decoded = decodeStrip(info, trap, tables, strip, row);
    const bool rightSize = decoded && info.image_width == width && info.image_height == rows
        && info.num_components == components;
    jpeg_destroy_decompress(&info);
    if (!decoded)
        throw Failure(
            std::string("verification failed: a JPEG strip does not decode (") + trap.problem + ")");
    if (!rightSize)
        throw Failure("verification failed: a JPEG strip has the wrong size");
}

} // namespace nconvert
