/*
 * Encodes a page's JPEG strips with libjpeg in three kinds of pass, each on a fresh compressor
 * built by compress, which wraps run in an error trap and frees libjpeg's memory output. The first
 * strip is coded with optimised Huffman tables, and the standard tables are captured along the
 * way. tablesForLaterStrips blends the two sets into the page's tables, and a tables-only pass
 * writes them with the quantisation tables into the page's stream. Later strips install the page
 * tables and are coded in one pass, so encodeFirstJpegStrip must run before any encodeJpegStrip of
 * a page.
 */
#include "codecs/JpegStripEncoder.h"

#include "codecs/JpegErrorExit.h"
#include "common/Failure.h"
#include "common/Method.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <tiff.h>

namespace nconvert {

namespace {

enum class Pass { FirstStrip, LaterStrip, Tables };

// Everything libjpeg may unwind past with longjmp: plain C types only.
struct Job {
    const StripFormat* format;
    const uint8_t* pixels;
    uint32_t rows;
    Pass pass;
    JpegPageTables* tables; // read for later strips and the tables stream, filled after the first
    unsigned char* output;
    unsigned long outputSize;
};

// in_color_space must be set before jpeg_set_defaults, which derives the JPEG colour space and
// component settings from it; any other sample count is passed through as JCS_UNKNOWN.
void configure(jpeg_compress_struct& info, const StripFormat& format, uint32_t rows)
{
    info.image_width = format.width;
    info.image_height = rows;
    info.input_components = format.samplesPerPixel;
    if (format.samplesPerPixel == 3)
        info.in_color_space = JCS_RGB;
    else if (format.photometric == PHOTOMETRIC_SEPARATED)
        info.in_color_space = JCS_CMYK;
    else
        info.in_color_space = JCS_UNKNOWN;
    jpeg_set_defaults(&info);
    if (format.samplesPerPixel == 3) {
        jpeg_set_colorspace(&info, JCS_YCbCr);
        // Luma sampled 2x2 while chroma keeps the default factor of 1 gives 2x2 chroma
        // subsampling.
        info.comp_info[0].h_samp_factor = 2;
        info.comp_info[0].v_samp_factor = 2;
    } else {
        jpeg_set_colorspace(&info, info.in_color_space);
    }
    info.write_JFIF_header = FALSE;
    info.write_Adobe_marker = FALSE;
    jpeg_set_quality(&info, kJpegQuality, FALSE);
}

void install(JHUFF_TBL* target, const HuffmanTable& table)
{
    // Copies whole libjpeg arrays (bits and huffval), so HuffmanTable's arrays must be at least as
    // large.
    std::memcpy(target->bits, table.counts.data(), sizeof(target->bits));
    std::memcpy(target->huffval, table.symbols.data(), sizeof(target->huffval));
}

HuffmanTable taken(const JHUFF_TBL* source)
{
    HuffmanTable table;
    std::memcpy(table.counts.data(), source->bits, sizeof(source->bits));
    std::memcpy(table.symbols.data(), source->huffval, sizeof(source->huffval));
    return table;
}

// Slots 0 and 1 are the two table pairs jpeg_set_defaults fills; later strips reuse them with the
// blended tables.
void installPageTables(jpeg_compress_struct& info, const JpegPageTables& tables)
{
    for (int i = 0; i < 2; ++i) {
        install(info.dc_huff_tbl_ptrs[i], tables.dc[size_t(i)]);
        install(info.ac_huff_tbl_ptrs[i], tables.ac[size_t(i)]);
    }
}

bool run(jpeg_compress_struct& info, JpegErrorExit& trap, Job& job)
{
    // setjmp sits in the frame that makes the libjpeg calls; an error longjmps here and run
    // returns false.
    if (setjmp(trap.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &job.output, &job.outputSize);
    configure(info, *job.format, job.rows);
    if (job.pass == Pass::FirstStrip) {
        for (int i = 0; i < 2; ++i) {
            // Captured right after jpeg_set_defaults, before optimisation replaces these tables.
            job.tables->standardDc[size_t(i)] = taken(info.dc_huff_tbl_ptrs[i]);
            job.tables->standardAc[size_t(i)] = taken(info.ac_huff_tbl_ptrs[i]);
        }
    }
    if (job.pass != Pass::FirstStrip)
        installPageTables(info, *job.tables);
    if (job.pass == Pass::Tables) {
        // A tables-only stream, written before the suppression below, which would otherwise keep
        // the tables out.
        jpeg_write_tables(&info);
        return true;
    }
    // Quantisation tables live in JPEGTables. Every strip carries its Huffman tables: readers such as
    // libtiff keep one decoder for all strips, so tables a strip brings stay in force for the next
    // one, whatever JPEGTables says.
    jpeg_suppress_tables(&info, TRUE);
    // After everything is suppressed, only the Huffman tables are marked unsent again, so each
    // strip writes them and leaves out the quantisation tables.
    for (int i = 0; i < 2; ++i) {
        info.dc_huff_tbl_ptrs[i]->sent_table = FALSE;
        info.ac_huff_tbl_ptrs[i]->sent_table = FALSE;
    }
    // Only the first strip pays for libjpeg's second pass; later strips rely on installed tables
    // with a code for every symbol.
    info.optimize_coding = job.pass == Pass::FirstStrip ? TRUE : FALSE;
    jpeg_start_compress(&info, FALSE);
    const size_t rowBytes = size_t(job.format->rowBytes());
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows; it only reads them.
        JSAMPROW row = const_cast<JSAMPROW>(job.pixels + size_t(info.next_scanline) * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    if (job.pass == Pass::FirstStrip) {
        for (int i = 0; i < 2; ++i) {
            // With optimize_coding, libjpeg has by now written the optimal tables into these
            // slots.
            job.tables->dc[size_t(i)] = taken(info.dc_huff_tbl_ptrs[i]);
            job.tables->ac[size_t(i)] = taken(info.ac_huff_tbl_ptrs[i]);
        }
    }
    return true;
}

// Job is taken by value, so jpeg_mem_dest's buffer pointer and size land in this local copy.
std::vector<uint8_t> compress(Job job)
{
    jpeg_compress_struct info {};
    JpegErrorExit trap;
    info.err = catchJpegErrors(trap, JpegWarnings::Ignored);
    const bool ok = run(info, trap, job);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes;
    // output stays null if the error came before jpeg_mem_dest set it.
    if (ok && job.output)
        bytes.assign(job.output, job.output + job.outputSize);
    std::free(job.output);
    if (!ok)
        throw Failure(std::string("encoder: JPEG failed (") + trap.problem + ")");
    return bytes;
}

// Tables for strips after the first. The first strip alone is a poor sample of a page (the top margin
// of a document), so its statistics are blended in equal parts with those the standard tables stand
// for; every symbol gets a code.
void tablesForLaterStrips(JpegPageTables& tables)
{
    for (size_t i = 0; i < 2; ++i) {
        SymbolCounts dc = countsCovering(tables.dc[i], true);
        SymbolCounts ac = countsCovering(tables.ac[i], false);
        const SymbolCounts standardDc = countsCovering(tables.standardDc[i], true);
        const SymbolCounts standardAc = countsCovering(tables.standardAc[i], false);
        // Sums the first strip's counts and the standard tables' counts symbol by symbol.
        for (size_t symbol = 0; symbol < dc.size(); ++symbol) {
            dc[symbol] += standardDc[symbol];
            ac[symbol] += standardAc[symbol];
        }
        tables.dc[i] = optimalHuffmanTable(dc);
        tables.ac[i] = optimalHuffmanTable(ac);
    }
}

} // namespace

std::vector<uint8_t> encodeFirstJpegStrip(
    const StripFormat& format, const uint8_t* pixels, uint32_t rows, JpegPageTables& page)
{
    std::vector<uint8_t> strip = compress({ &format, pixels, rows, Pass::FirstStrip, &page, nullptr, 0 });
    // The tables stream is written from the blended tables, so its defaults match the later
    // strips, not the first.
    tablesForLaterStrips(page);
    // No pixels: the Tables pass writes no scanlines.
    page.stream = compress({ &format, nullptr, rows, Pass::Tables, &page, nullptr, 0 });
    return strip;
}

std::vector<uint8_t> encodeJpegStrip(
    const StripFormat& format, const uint8_t* pixels, uint32_t rows, const JpegPageTables& page)
{
    // The LaterStrip pass only reads the page tables; run writes them only for FirstStrip.
    return compress(
        { &format, pixels, rows, Pass::LaterStrip, const_cast<JpegPageTables*>(&page), nullptr, 0 });
}

} // namespace nconvert
