#include "FaxEncoder.h"

#include "BitWriter.h"
#include "FaxCodes.h"
#include "FaxReference.h"
#include "GrowingOutput.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace nconvert {

namespace {

// Where the colour changes along a row, starting from white: the first black pixel, the next white
// one, and so on; then `width` three times, so that the coder may look two changes past the last.
// A pixel differs from the one before it where its bit differs from the bit shifted in from the left:
// 64 pixels at a time, each change found by counting leading zeros.
void findChanges(const uint8_t* row, uint32_t width, std::vector<uint32_t>& changes)
{
    changes.clear();
    const uint32_t bytes = (width + 7) / 8;
    uint64_t previous = 0; // the pixel before the row is white
    for (uint32_t byte = 0; byte < bytes; byte += 8) {
        uint64_t word = 0;
        if (byte + 8 <= bytes) {
            std::memcpy(&word, row + byte, 8);
            word = __builtin_bswap64(word);
        } else {
            for (uint32_t i = byte; i < bytes; ++i)
                word |= uint64_t(row[i]) << (56 - 8 * (i - byte));
        }
        uint64_t transitions = word ^ ((word >> 1) | (previous << 63));
        previous = word & 1;
        const uint32_t base = byte * 8;
        while (transitions) {
            const unsigned lead = unsigned(std::countl_zero(transitions));
            if (base + lead >= width)
                break;
            changes.push_back(base + lead);
            transitions &= ~(uint64_t(1) << (63 - lead));
        }
    }
    changes.insert(changes.end(), 3, width);
}

class FaxWriter {
public:
    explicit FaxWriter(uint8_t* out)
        : m_bits(out)
    {
    }

    void put(fax::Code code) { m_bits.put(code.bits, code.length); }

    void putRun(uint32_t run, bool black)
    {
        const auto& makeUp = black ? fax::kBlackMakeUp : fax::kWhiteMakeUp;
        while (run >= 2560 + 64) {
            put(makeUp[2560 / 64 - 1]);
            run -= 2560;
        }
        if (run >= 64) {
            put(makeUp[run / 64 - 1]);
            run %= 64;
        }
        put(black ? fax::kBlackTerminating[run] : fax::kWhiteTerminating[run]);
    }

    void putEndOfLine(int tag)
    {
        if (tag < 0)
            put(fax::kEndOfLine);
        else
            m_bits.put(uint32_t(fax::kEndOfLine.bits << 1) | uint32_t(tag), fax::kEndOfLine.length + 1);
    }

    uint8_t* finish() { return m_bits.finish(); }
    BitWriter& bits() { return m_bits; }

private:
    BitWriter m_bits;
};

// Modified Huffman: alternate white and black runs, starting with white (perhaps of length 0).
void encodeOneD(FaxWriter& writer, const std::vector<uint32_t>& changes, uint32_t width)
{
    uint32_t from = 0;
    bool black = false;
    for (uint32_t change : changes) {
        writer.putRun(change - from, black);
        if (change >= width)
            return;
        from = change;
        black = !black;
    }
}

// Modified READ: each change coded by its distance from the change above it where that is small,
// else as a pair of runs; stretches without change on this row but two above it are passed over.
void encodeTwoD(FaxWriter& writer, const std::vector<uint32_t>& line, const std::vector<uint32_t>& reference,
    uint32_t width)
{
    uint32_t a0 = 0;
    bool started = false; // a0 is still the imaginary white pixel before the row
    bool black = false; // colour of a0
    size_t a1Index = 0; // first change on this row after a0
    fax::ReferenceRow above(reference, width);
    for (;;) {
        const uint32_t a1 = line[a1Index];
        uint32_t b1 = 0;
        uint32_t b2 = 0;
        above.find(a0, started, black, b1, b2);
        if (b2 < a1) {
            writer.put(fax::kPass);
            a0 = b2;
        } else if (const int64_t d = int64_t(a1) - int64_t(b1); d >= -3 && d <= 3) {
            writer.put(fax::kVertical[size_t(d + 3)]);
            a0 = a1;
            black = !black;
            ++a1Index;
        } else {
            const uint32_t a2 = line[a1Index + 1];
            writer.put(fax::kHorizontal);
            writer.putRun(a1 - a0, black);
            writer.putRun(a2 - a1, !black);
            a0 = a2;
            a1Index += 2;
        }
        started = true;
        if (a0 >= width)
            return;
    }
}

} // namespace

std::vector<uint8_t> faxEncode(FaxScheme scheme, const uint8_t* data, uint32_t width, uint32_t rows)
{
    const uint64_t rowBytes = (uint64_t(width) + 7) / 8;
    // A row takes at most 7 bits a pixel (a vertical mode code at every pixel), its end-of-line code
    // and padding; the closing codes take under 16 bytes. Typical rows take a small fraction of that.
    const uint64_t rowWorst = uint64_t(width) * 7 / 8 + 32;
    GrowingOutput out(rowBytes * rows / 8 + 4096, rowWorst);
    FaxWriter writer(out.data());
    std::vector<uint32_t> line;
    std::vector<uint32_t> reference(3, width); // an all-white row
    for (uint32_t r = 0; r < rows; ++r) {
        out.makeRoom(writer.bits());
        findChanges(data + r * rowBytes, width, line);
        switch (scheme) {
        case FaxScheme::G3OneD:
            writer.putEndOfLine(-1);
            encodeOneD(writer, line, width);
            break;
        case FaxScheme::G3TwoD: {
            const bool oneD = r % 4 == 0;
            writer.putEndOfLine(oneD ? 1 : 0);
            if (oneD)
                encodeOneD(writer, line, width);
            else
                encodeTwoD(writer, line, reference, width);
            break;
        }
        case FaxScheme::G4:
            encodeTwoD(writer, line, reference, width);
            break;
        }
        std::swap(line, reference);
    }
    out.makeRoom(writer.bits());
    // G4 closes with its end-of-facsimile-block, G3 with a return-to-control: libtiff leaves that out
    // of a strip, but its decoder may then stumble on a last row of short runs.
    const int closingCodes = scheme == FaxScheme::G4 ? 2 : 6;
    for (int i = 0; i < closingCodes; ++i)
        writer.putEndOfLine(scheme == FaxScheme::G3TwoD ? 1 : -1);
    return out.bytes(writer.finish());
}

} // namespace nconvert
