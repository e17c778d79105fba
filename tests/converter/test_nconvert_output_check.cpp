// The final check of a written file covers tiled pages like strips: the tile layout must be the one
// written and every tile's bytes the encoded ones; libtiff decodes the tiles to the samples given.
// A large file is read back on two threads, each with part of its strips: a changed byte is found in
// either part.
#include "check/OutputVerifier.h"
#include "check/StripCodec.h"
#include "common/Failure.h"
#include "common/PagePlan.h"
#include "output/OutputWriter.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

using namespace nconvert;
namespace fs = std::filesystem;

namespace {

// A grey 8-bit page of 40 x 40 pixels in 16 x 16 tiles, read tile by tile. 40 / 16 rounds up to 3
// tiles across and 3 down, nine in all, which the tiled test asserts as stripCount.
PageLayout tiledGreyPage()
{
    PageLayout page;
    page.width = 40; // three tiles across and down, the last ones partly outside the image
    page.height = 40;
    page.photometric = page.outPhotometric = PHOTOMETRIC_MINISBLACK;
    page.bitsPerSample = page.outBitsPerSample = 8;
    page.tiled = true;
    page.tileWidth = 16;
    page.tileHeight = 16;
    page.readMode = ReadMode::Tiles;
    return page;
}

// The 256 samples of one full 16 x 16 tile, different for each tile index. Sample i lies in row i
// / 16 and column i % 16, so for tile 1 sample 17 is 29 + 1 * 3 + 1 = 33. Later tiles wrap modulo
// 256, and edge tiles carry samples for the part outside the image too.
std::vector<uint8_t> tilePixels(uint32_t tile)
{
    std::vector<uint8_t> pixels(16 * 16);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(tile * 29 + i % 16 * 3 + i / 16);
    return pixels;
}

// Test fixture. Each test gets its own scratch folder and a one-pixel greyscale TIFF, opened for
// reading as m_tags and passed to every beginPage. It also gets a read-write descriptor on
// out.tif, which the writer, verifyOutput and the byte flips all share.
class TiledOutput : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nconvert-output-XXXXXX";
        m_folder = mkdtemp(pattern);
        const std::string tagSource = m_folder + "/tags.tif";
        TIFF* in = TIFFOpen(tagSource.c_str(), "w");
        ASSERT_NE(in, nullptr);
        TIFFSetField(in, TIFFTAG_IMAGEWIDTH, 1);
        TIFFSetField(in, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(in, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(in, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        const uint8_t pixel = 0;
        // A single zero byte in strip 0 gives the 1 x 1 image its data before the file is closed
        // and reopened for reading.
        TIFFWriteEncodedStrip(in, 0, const_cast<uint8_t*>(&pixel), 1);
        TIFFClose(in);
        m_tags = TIFFOpen(tagSource.c_str(), "r");
        ASSERT_NE(m_tags, nullptr);
        m_path = m_folder + "/out.tif";
        // The descriptor is read and written: verifyOutput reads through it and flipByteOfStrip
        // rewrites bytes in place through it, while O_TRUNC starts each test from an empty file.
        m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(m_fd, 0);
    }

    void TearDown() override
    {
        if (m_tags)
            TIFFClose(m_tags);
        if (m_fd >= 0)
            close(m_fd);
        fs::remove_all(m_folder);
    }

    // Writes every tile of the plan through one OutputWriter in the order beginPage, writeStrip
    // per tile, endPage, finish. The tile index stands as the strip index and each tile is encoded
    // as 16 rows. It returns the writer's record of what it wrote, which verifyOutput checks the
    // file against.
    std::vector<WrittenPage> writeTiles(const PagePlan& plan)
    {
        OutputWriter writer(m_fd, false);
        writer.beginPage(plan, m_tags, {});
        for (uint32_t tile = 0; tile < plan.stripCount(); ++tile) {
            const std::vector<uint8_t> pixels = tilePixels(tile);
            writer.writeStrip(tile, encodeStrip(plan.format, pixels.data(), 16));
        }
        writer.endPage();
        writer.finish();
        return writer.pages();
    }

    // `pages` pages of noise in LZW strips, several MiB in all.
    std::vector<WrittenPage> writeNoisePages(uint32_t pages)
    {
        // A 1024 x 1024 grey 8-bit page in strips, taken from the tiled layout with tiling turned
        // off. Each page is 1 MiB raw, and random samples leave LZW little to shrink, so four
        // pages get past the 4 MiB the large-file test requires.
        PageLayout page = tiledGreyPage();
        page.tiled = false;
        page.width = page.height = 1024;
        page.readMode = ReadMode::Scanlines;
        const PagePlan plan = planPage(Method::Lzw, page);
        OutputWriter writer(m_fd, false);
        uint32_t seed = 1;
        for (uint32_t index = 0; index < pages; ++index) {
            writer.beginPage(plan, m_tags, {});
            for (uint32_t strip = 0; strip < plan.stripCount(); ++strip) {
                const uint32_t rows = plan.rowsInStrip(strip);
                std::vector<uint8_t> pixels(size_t(plan.format.rowBytes()) * rows);
                for (uint8_t& sample : pixels) {
                    // Linear congruential step whose bits 16 to 23 become the sample. The seed
                    // carries on across strips and pages, so each strip continues the sequence
                    // rather than repeating it.
                    seed = seed * 1103515245U + 12345U;
                    sample = uint8_t(seed >> 16);
                }
                writer.writeStrip(strip, encodeStrip(plan.format, pixels.data(), rows));
            }
            writer.endPage();
        }
        writer.finish();
        return writer.pages();
    }

    // Flips a bit of the strip's eighth byte, or of its last one.
    void flipByteOfStrip(uint32_t page, uint32_t strip, bool last = false)
    {
        TIFF* tif = TIFFOpen(m_path.c_str(), "r");
        ASSERT_NE(tif, nullptr);
        ASSERT_TRUE(TIFFSetDirectory(tif, tdir_t(page)));
        const uint64_t offset = TIFFGetStrileOffset(tif, strip);
        const uint64_t size = TIFFGetStrileByteCount(tif, strip);
        TIFFClose(tif);
        // Byte 7 lies inside any strip of at least eight bytes; with last, size - 1 is the strip's
        // final byte. Offsets come from libtiff's directory after the handle is closed, and the
        // flip goes through m_fd.
        const off_t at = off_t(offset + (last ? size - 1 : 7));
        uint8_t byte = 0;
        ASSERT_EQ(pread(m_fd, &byte, 1, at), 1);
        byte ^= 0x01;
        ASSERT_EQ(pwrite(m_fd, &byte, 1, at), 1);
    }

    std::string m_folder;
    std::string m_path;
    TIFF* m_tags = nullptr;
    int m_fd = -1;
};

TEST_F(TiledOutput, TilesAreCheckedLikeStripsAndDecodeToTheirSamples)
{
    const PageLayout page = tiledGreyPage();
    const PagePlan plan = planPage(Method::Lzw, page);
    ASSERT_TRUE(plan.tiled);
    // Nine tiles: ceil(40 / 16) = 3 across times 3 down, which stripCount counts for a tiled plan.
    ASSERT_EQ(plan.stripCount(), 9U);
    const std::vector<WrittenPage> written = writeTiles(plan);
    EXPECT_NO_THROW(verifyOutput(m_fd, written));

    TIFF* tif = TIFFOpen(m_path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    EXPECT_TRUE(TIFFIsTiled(tif));
    std::vector<uint8_t> decoded(16 * 16);
    for (uint32_t tile = 0; tile < 9; ++tile) {
        // Every tile, including those on the right and bottom edges, decodes at full tile size,
        // 256 bytes, to exactly the samples that were encoded.
        ASSERT_EQ(TIFFReadEncodedTile(tif, tile, decoded.data(), tmsize_t(decoded.size())), 256);
        EXPECT_EQ(decoded, tilePixels(tile)) << "tile " << tile;
    }
    const uint64_t offset = TIFFGetStrileOffset(tif, 4);
    TIFFClose(tif);

    // The same bytes described as 16-row strips must be refused, so the check compares the
    // recorded layout with the file's and not only the bytes.
    std::vector<WrittenPage> asStrips = written;
    asStrips[0].tiled = false;
    asStrips[0].rowsPerStrip = 16;
    EXPECT_THROW(verifyOutput(m_fd, asStrips), Failure);

    // Flips bit 4 of the second byte of tile 4, the centre tile, to show that a tile's bytes are
    // compared as well.
    uint8_t byte = 0;
    ASSERT_EQ(pread(m_fd, &byte, 1, off_t(offset + 1)), 1);
    byte ^= 0x10;
    ASSERT_EQ(pwrite(m_fd, &byte, 1, off_t(offset + 1)), 1);
    EXPECT_THROW(verifyOutput(m_fd, written), Failure);
}

TEST_F(TiledOutput, AChangedByteIsFoundInEitherPartOfALargeFile)
{
    const std::vector<WrittenPage> written = writeNoisePages(4);
    uint64_t bytes = 0;
    for (const WrittenPage& page : written)
        for (const uint64_t size : page.stripSizes)
            bytes += size;
    ASSERT_GT(bytes, 4ULL << 20); // large enough to be read back in two parts
    ASSERT_GT(written.back().stripSizes.back(), 1ULL << 20); // and in several pieces a strip
    EXPECT_NO_THROW(verifyOutput(m_fd, written));
    const uint32_t lastStrip = uint32_t(written.back().stripSizes.size() - 1);
    for (const bool last : { false, true }) {
        // The first strip of the first page and the last strip of the last page lie at opposite
        // ends of the file, one in each part of the two-part read-back. With last set, the change
        // also sits at the end of a strip that is read in pieces.
        for (const auto& [page, strip] : { std::pair<uint32_t, uint32_t> { 0, 0 }, { 3, lastStrip } }) {
            flipByteOfStrip(page, strip, last);
            try {
                verifyOutput(m_fd, written);
                ADD_FAILURE() << "page " << page << " strip " << strip << (last ? " last byte" : "")
                              << ": the change was not seen";
            } catch (const Failure& failure) {
                // The failure names pages counted from one, hence page + 1.
                EXPECT_NE(
                    std::string(failure.what()).find("page " + std::to_string(page + 1)), std::string::npos)
                    << failure.what();
            }
            // Flipping the same bit again restores the file, and a clean check afterwards shows
            // the failure came from that one bit alone.
            flipByteOfStrip(page, strip, last); // back as written
            EXPECT_NO_THROW(verifyOutput(m_fd, written));
        }
    }
}

} // namespace
