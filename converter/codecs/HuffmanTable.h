#pragma once

#include <array>
#include <cstdint>

namespace nconvert {

// A JPEG Huffman table as a DHT segment holds it: how many codes of each length from 1 to 16 bits,
// and the symbols in order of their codes.
struct HuffmanTable {
    std::array<uint8_t, 17> counts {}; // counts[length], counts[0] unused
    std::array<uint8_t, 256> symbols {};
};

// Symbol frequencies, one per symbol value.
using SymbolCounts = std::array<uint32_t, 256>;

// A table of codes of at most 16 bits for every symbol with a non-zero count, shorter for the more
// frequent ones (the procedure of the JPEG standard's annex K.2, which keeps the all-ones code free).
HuffmanTable optimalHuffmanTable(const SymbolCounts& counts);

// Counts that make optimalHuffmanTable() keep `table`'s code lengths for its own symbols while giving
// a code to every symbol a DC (`dc`) or AC table of 8-bit samples may need.
SymbolCounts countsCovering(const HuffmanTable& table, bool dc);

} // namespace nconvert
