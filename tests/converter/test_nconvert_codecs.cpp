// The converter's own encoders (LZW, PackBits, JPEG's Huffman tables), checked against libtiff's
// encoders and decoders on inputs chosen for their edge cases.
#include "LibtiffStrip.h"
#include "codecs/HuffmanTable.h"
#include "codecs/LzwEncoder.h"
#include "codecs/PackBitsEncoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <optional>
#include <random>
#include <string>
#include <tiffio.h>
#include <utility>
#include <vector>

using namespace nconvert;

// libjpeg's own builder of optimal Huffman tables (the one its encoder uses when asked to optimise):
// exported by the library, though its header keeps it internal.
extern "C" void jpeg_gen_optimal_table(j_compress_ptr info, JHUFF_TBL* table, long freq[]);

namespace {

using Bytes = std::vector<uint8_t>;

// The one strip of an 8-bit grey image of `rows` rows of `rowBytes` pixels.
nconvert_test::StripFields greyStrip(uint64_t rowBytes, uint32_t rows, uint16_t compression)
{
    return [=](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(rowBytes));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, rows);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    };
}

Bytes libtiffEncode(const Bytes& data, uint64_t rowBytes, uint32_t rows, uint16_t compression)
{
    return nconvert_test::libtiffEncodeStrip(greyStrip(rowBytes, rows, compression), data);
}

// `size` bytes decoded from `stream`.
Bytes libtiffDecode(const Bytes& stream, uint64_t rowBytes, uint32_t rows, uint16_t compression, size_t size)
{
    return nconvert_test::libtiffDecodeStrip(greyStrip(rowBytes, rows, compression), stream, size);
}

Bytes randomBytes(size_t size, uint32_t seed, uint32_t alphabet = 256)
{
    std::mt19937 rng(seed);
    Bytes bytes(size);
    for (auto& byte : bytes)
        byte = uint8_t((rng() >> 8) % alphabet);
    return bytes;
}

Bytes concat(Bytes front, const Bytes& back)
{
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

Bytes generate(size_t size, const std::function<uint8_t(size_t)>& byteAt)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = byteAt(i);
    return bytes;
}

// No two neighbouring bytes repeat as a pair (steps 1, 3, 5, ... 256 times each), so every byte takes
// one code and the length alone decides how full the code table ends.
Bytes distinctPairs(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 1; i < size; ++i)
        bytes[i] = uint8_t(bytes[i - 1] + 2 * ((i - 1) / 256) + 1);
    return bytes;
}

Bytes textLike()
{
    const char* phrases[] = { "the quick brown fox ", "jumps over the lazy dog", ", then rests. ",
        "Strips of 8-bit samples ", "0123456789", "\n" };
    std::mt19937 rng(7);
    std::string text;
    while (text.size() < 50000) {
        text += phrases[rng() % 6];
        if (rng() % 4 == 0)
            text += char('a' + rng() % 26);
    }
    return Bytes(text.begin(), text.end());
}

struct Input {
    std::string name;
    std::function<Bytes()> make;
};

std::vector<Input> lzwInputs()
{
    std::vector<Input> inputs = {
        { "1 byte", [] { return Bytes(1, 42); } },
        { "2 bytes", [] { return randomBytes(2, 9); } },
        { "3 equal bytes", [] { return Bytes(3, 42); } }, // the third code is the one being defined
        { "100000 equal bytes", [] { return Bytes(100000, 0x5A); } },
        { "200000 random bytes", [] { return randomBytes(200000, 1); } },
        // libtiff clears its table once compression gets worse than at its last check (every 10000
        // bytes), here soon after the run; we keep the table until it is full.
        // The ratio worsens after the run: libtiff's encoder, and ours, start the table afresh early.
        { "12000 equal bytes, then 30000 random bits as bytes",
            [] { return concat(Bytes(12000, 7), randomBytes(30000, 5, 2)); } },
        { "text, noise and text again (1.5 MB)",
            [] { return concat(concat(textLike(), randomBytes(1 << 20, 11, 16)), textLike()); } },
        { "ramp", [] { return generate(40000, [](size_t i) { return uint8_t(i / 3); }); } },
        { "text", textLike },
        { "RGB rows",
            [] {
                return generate(131 * 3 * 60, [](size_t i) {
                    const size_t x = i / 3 % 131, y = i / 3 / 131, channel = i % 3;
                    return uint8_t(channel == 0 ? x * 2 : channel == 1 ? y * 4 : (x + y) ^ (i % 7));
                });
            } },
    };
    for (size_t size : { 300, 520, 1100, 2100, 4200 })
        inputs.push_back({ std::to_string(size) + " random bytes", [size] { return randomBytes(size, 2); } });
    // The table ends one or two codes either side of each change of code width and of the clear.
    for (uint32_t edge : { 512, 1024, 2048, 4094 })
        for (uint32_t size = edge - 260; size <= edge - 256; ++size)
            inputs.push_back(
                { std::to_string(size) + " distinct pairs", [size] { return distinctPairs(size); } });
    return inputs;
}

TEST(LzwEncoder, LibtiffDecodesItsStreamsExactly)
{
    for (const Input& input : lzwInputs()) {
        const Bytes data = input.make();
        const Bytes ours = lzwEncode(data.data(), data.size());
        EXPECT_TRUE(libtiffDecode(ours, data.size(), 1, COMPRESSION_LZW, data.size()) == data) << input.name;
    }
}

TEST(LzwEncoder, MatchesLibtiffEncoder)
{
    for (const Input& input : lzwInputs()) {
        const Bytes data = input.make();
        const Bytes ours = lzwEncode(data.data(), data.size());
        const Bytes theirs = libtiffEncode(data, data.size(), 1, COMPRESSION_LZW);
        EXPECT_TRUE(ours == theirs) << input.name << ": " << ours.size() << " vs " << theirs.size();
    }
}

struct Rows {
    std::string name;
    uint64_t rowBytes;
    uint32_t rows;
    std::function<uint8_t(size_t column, size_t row)> byteAt;
};

TEST(PackBitsEncoder, LibtiffDecodesRowsPackedNoLargerThanItsOwn)
{
    const Bytes noise = randomBytes(4000, 3), fewValues = randomBytes(4000, 4, 3);
    const std::string pairs = "ab cc de ff gh";
    const std::vector<Rows> table = {
        { "127-byte runs", 127, 3, [](size_t, size_t) { return 9; } },
        { "128-byte runs", 128, 3, [](size_t, size_t) { return 9; } },
        { "129-byte runs", 129, 3, [](size_t, size_t row) { return row == 1 ? 9 : 10; } },
        { "130-byte runs", 130, 3, [](size_t, size_t) { return 0x80; } },
        { "alternating", 301, 2, [](size_t c, size_t) { return c % 2 ? 0xAA : 0x55; } },
        { "pairs in literals", 14, 3, [&](size_t c, size_t) { return pairs[c]; } },
        { "single-byte rows", 1, 6, [](size_t, size_t row) { return row / 2 * 37; } },
        { "run at row end", 20, 4, [](size_t c, size_t row) { return c < 12 + row ? c : 0xEE; } },
        { "pair at row end", 9, 3, [](size_t c, size_t) { return c < 7 ? c : 7; } },
        { "pair after a full literal", 130, 2, [](size_t c, size_t) { return c < 128 ? c : 200; } },
        { "random", 1000, 4, [&](size_t c, size_t row) { return noise[row * 1000 + c]; } },
        { "random of 3 values", 500, 8, [&](size_t c, size_t row) { return fewValues[row * 500 + c]; } },
    };
    for (const Rows& rows : table) {
        const Bytes data = generate(rows.rowBytes * rows.rows,
            [&](size_t i) { return rows.byteAt(i % rows.rowBytes, i / rows.rowBytes); });
        Bytes eachRowAlone;
        for (uint32_t row = 0; row < rows.rows; ++row)
            eachRowAlone = concat(eachRowAlone, packBitsEncode(&data[row * rows.rowBytes], rows.rowBytes, 1));
        const Bytes ours = packBitsEncode(data.data(), rows.rowBytes, rows.rows);
        EXPECT_TRUE(ours == eachRowAlone) << rows.name << ": rows packed together";
        EXPECT_TRUE(libtiffDecode(ours, rows.rowBytes, rows.rows, COMPRESSION_PACKBITS, data.size()) == data)
            << rows.name;
        EXPECT_LE(ours.size(), libtiffEncode(data, rows.rowBytes, rows.rows, COMPRESSION_PACKBITS).size())
            << rows.name;
    }
}

// Code lengths of a table, by symbol (0: no code).
std::array<int, 256> codeLengths(const HuffmanTable& table)
{
    std::array<int, 256> lengths {};
    size_t at = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < table.counts[size_t(length)]; ++i)
            lengths[table.symbols[at++]] = length;
    }
    return lengths;
}

TEST(HuffmanTables, EverySymbolCodedWithinSixteenBitsMoreFrequentNotLonger)
{
    std::vector<std::pair<std::string, SymbolCounts>> cases;
    SymbolCounts one {};
    one[5] = 10;
    cases.emplace_back("one symbol", one);
    SymbolCounts uniform {};
    for (size_t i = 0; i < 162; ++i)
        uniform[i] = 3;
    cases.emplace_back("uniform", uniform);
    SymbolCounts skewed {}; // Fibonacci counts: unlimited codes would run to 40 bits
    uint32_t a = 1, b = 1;
    for (size_t i = 0; i < 40; ++i) {
        skewed[i] = a;
        b = std::exchange(a, a + b);
    }
    cases.emplace_back("skewed", skewed);
    HuffmanTable sparse {}; // a table of three symbols, then covered for every AC symbol
    sparse.counts[1] = 1;
    sparse.counts[2] = 1;
    sparse.counts[3] = 1;
    sparse.symbols[0] = 0x00;
    sparse.symbols[1] = 0x01;
    sparse.symbols[2] = 0x11;
    cases.emplace_back("covering", countsCovering(sparse, false));
    cases.emplace_back("covering dc", countsCovering(sparse, true));

    for (const auto& [name, counts] : cases) {
        SCOPED_TRACE(name);
        const std::array<int, 256> lengths = codeLengths(optimalHuffmanTable(counts));
        uint64_t kraft = 0; // in units of 2^-16
        for (size_t symbol = 0; symbol < 256; ++symbol) {
            EXPECT_EQ(lengths[symbol] > 0, counts[symbol] > 0) << symbol;
            if (lengths[symbol])
                kraft += uint64_t(1) << (16 - lengths[symbol]);
            for (size_t other = 0; other < 256; ++other) {
                if (counts[symbol] > counts[other] && counts[other] > 0) {
                    EXPECT_LE(lengths[symbol], lengths[other]) << symbol << " vs " << other;
                }
            }
        }
        EXPECT_LT(kraft, uint64_t(1) << 16); // the all-ones code stays free
    }
    // Covering keeps the table's own short codes short and gives every AC symbol a code.
    const std::array<int, 256> covered = codeLengths(optimalHuffmanTable(countsCovering(sparse, false)));
    EXPECT_LE(covered[0x00], 2);
    EXPECT_GT(covered[0xF0], 0);
    EXPECT_GT(covered[0xFA], 0);
    EXPECT_EQ(covered[0x0B], 0); // no such AC symbol for 8-bit samples
}

// libjpeg's builder as the reference: the same code lengths and the same symbol order for counts of
// every shape, ties included, so the tables decode in any JPEG reader as libjpeg's would.
TEST(HuffmanTables, SameAsLibjpegsOptimalTables)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    std::mt19937 random(7);
    const std::vector<std::pair<std::string, std::function<uint32_t()>>> shapes {
        { "ties", [&] { return 1 + random() % 3; } },
        { "wide", [&] { return random() % 100000; } },
        { "powers of two", [&] { return uint32_t(1) << (random() % 20); } },
    };
    for (const auto& [name, next] : shapes) {
        for (int trial = 0; trial < 300; ++trial) {
            SCOPED_TRACE(name + " " + std::to_string(trial));
            SymbolCounts counts {};
            const size_t used = 1 + random() % 256;
            for (size_t i = 0; i < used; ++i)
                counts[random() % 256] = next();
            std::array<long, 257> freq {};
            std::copy(counts.begin(), counts.end(), freq.begin());
            JHUFF_TBL reference {};
            jpeg_gen_optimal_table(&info, &reference, freq.data());
            const HuffmanTable ours = optimalHuffmanTable(counts);
            size_t coded = 0;
            for (size_t length = 1; length <= 16; ++length) {
                ASSERT_EQ(ours.counts[length], reference.bits[length]) << "length " << length;
                coded += reference.bits[length];
            }
            for (size_t at = 0; at < coded; ++at)
                ASSERT_EQ(ours.symbols[at], reference.huffval[at]) << "code " << at;
        }
    }
    jpeg_destroy_compress(&info);
}

} // namespace
