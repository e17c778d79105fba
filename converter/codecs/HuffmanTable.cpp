#include "codecs/HuffmanTable.h"

#include <algorithm>
#include <queue>
#include <vector>

namespace nconvert {

namespace {

constexpr int kMaxLength = 257; // code lengths before they are limited to 16: at most one per symbol

bool possibleSymbol(unsigned symbol, bool dc)
{
    if (dc)
        return symbol <= 11; // difference categories of 8-bit samples
    const unsigned run = symbol >> 4;
    const unsigned size = symbol & 15;
    return (size == 0 && (run == 0 || run == 15)) || (size >= 1 && size <= 10);
}

} // namespace

HuffmanTable optimalHuffmanTable(const SymbolCounts& counts)
{
    // 257 entries: the last, with count 1, reserves the all-ones code.
    std::vector<uint64_t> freq(counts.begin(), counts.end());
    freq.push_back(1);
    std::vector<int> codeSize(257, 0);
    std::vector<int> others(257, -1);
    // The two least frequent each time, the larger index first on ties, as the standard's linear
    // search picks them; a heap finds them without scanning every symbol for each merge.
    const auto later = [&](int a, int b) { return freq[a] > freq[b] || (freq[a] == freq[b] && a < b); };
    std::priority_queue<int, std::vector<int>, decltype(later)> least(later);
    for (int i = 0; i <= 256; ++i) {
        if (freq[i])
            least.push(i);
    }
    while (least.size() > 1) {
        int c1 = least.top();
        least.pop();
        int c2 = least.top();
        least.pop();
        freq[c1] += freq[c2];
        freq[c2] = 0;
        least.push(c1);
        for (++codeSize[c1]; others[c1] >= 0; ++codeSize[c1])
            c1 = others[c1];
        others[c1] = c2;
        for (++codeSize[c2]; others[c2] >= 0; ++codeSize[c2])
            c2 = others[c2];
    }
    std::array<int, kMaxLength + 1> lengths {};
    for (int i = 0; i <= 256; ++i) {
        if (codeSize[i])
            ++lengths[codeSize[i]];
    }
    // Limit to 16 bits: move pairs of the longest codes up, as annex K.3 does.
    for (int i = kMaxLength; i > 16; --i) {
        while (lengths[i] > 0) {
            int j = i - 2;
            while (lengths[j] == 0)
                --j;
            lengths[i] -= 2;
            lengths[i - 1] += 1;
            lengths[j + 1] += 2;
            lengths[j] -= 1;
        }
    }
    // Drop the reserved code: the longest one.
    int longest = 16;
    while (lengths[longest] == 0)
        --longest;
    --lengths[longest];

    HuffmanTable table;
    for (int length = 1; length <= 16; ++length)
        table.counts[length] = uint8_t(lengths[length]);
    // Symbols in order of their unlimited code sizes, by value within one size.
    std::vector<int> coded;
    for (int symbol = 0; symbol < 256; ++symbol) {
        if (codeSize[symbol])
            coded.push_back(symbol);
    }
    std::stable_sort(coded.begin(), coded.end(), [&](int a, int b) { return codeSize[a] < codeSize[b]; });
    for (size_t next = 0; next < coded.size(); ++next)
        table.symbols[next] = uint8_t(coded[next]);
    return table;
}

SymbolCounts countsCovering(const HuffmanTable& table, bool dc)
{
    SymbolCounts counts {};
    for (unsigned symbol = 0; symbol < 256; ++symbol)
        counts[symbol] = possibleSymbol(symbol, dc) ? 1 : 0;
    // A code of L bits stands for a frequency of 2^(16 - L), the added symbols for the least one: the
    // tree stays within a few levels of the table's own 16.
    size_t at = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < table.counts[length] && at < table.symbols.size(); ++i, ++at)
            counts[table.symbols[at]] = uint32_t(1) << (16 - length);
    }
    return counts;
}

} // namespace nconvert
