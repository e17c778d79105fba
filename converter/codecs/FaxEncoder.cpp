#include "codecs/FaxEncoder.h"

#include "codecs/BitWriter.h"
#include "codecs/FaxCodes.h"
#include "codecs/FaxReference.h"
#include "codecs/GrowingOutput.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace nconvert {

namespace {

// Where the colour changes along a row, starting from white: the first black pixel, the next white
// one, and so on; then `width` three times, so that the coder may look two changes past the last.
// A pixel differs from the one before it where its bit differs from the bit shifted in from the left:
// 64 pixels at a time, each change found by counting leading zeros. `changes` has room for
// kChangesSlack entries more than the row has pixels.
constexpr uint32_t kChangesSlack = 16;

void findChanges(const uint8_t* row, uint32_t width, uint32_t* changes)
{
    const uint32_t bytes = (width + 7) / 8;
    uint32_t* out = changes;
    uint64_t previous = 0; // the pixel before the row is white
    const auto collect = [&](uint64_t word, uint32_t base) {
        uint64_t transitions = word ^ ((word >> 1) | (previous << 63));
        previous = word & 1;
        while (transitions) {
            const unsigned lead = unsigned(std::countl_zero(transitions));
            *out++ = base + lead;
            transitions ^= (uint64_t(1) << 63) >> lead;
        }
    };
    uint32_t byte = 0;
    for (; byte + 8 <= bytes; byte += 8) {
        uint64_t word = 0;
        std::memcpy(&word, row + byte, 8);
        collect(__builtin_bswap64(word), byte * 8);
    }
    if (byte < bytes) {
        uint64_t word = 0;
        for (uint32_t i = byte; i < bytes; ++i)
            word |= uint64_t(row[i]) << (56 - 8 * (i - byte));
        collect(word, byte * 8);
    }
    while (out > changes && out[-1] >= width) // the padding bits after the last pixel
        --out;
    out[0] = out[1] = out[2] = width;
}

// A run of up to kLongestCombinedRun pixels as one code: its make-up code, if any, then its terminating
// code (at most 13 + 12 bits).
constexpr uint32_t kLongestCombinedRun = 2560 + 63;

struct RunCode {
    uint32_t bits = 0;
    uint32_t length = 0;
};

using RunCodes = std::array<RunCode, kLongestCombinedRun + 1>;

RunCodes makeRunCodes(bool black)
{
    const auto& makeUp = black ? fax::kBlackMakeUp : fax::kWhiteMakeUp;
    const auto& terminating = black ? fax::kBlackTerminating : fax::kWhiteTerminating;
    RunCodes codes {};
    for (uint32_t run = 0; run <= kLongestCombinedRun; ++run) {
        const fax::Code last = terminating[run % 64];
        if (run < 64) {
            codes[run] = { last.bits, last.length };
            continue;
        }
        const fax::Code first = makeUp[run / 64 - 1];
        codes[run]
            = { (uint32_t(first.bits) << last.length) | last.bits, uint32_t(first.length + last.length) };
    }
    return codes;
}

const RunCodes kWhiteRunCodes = makeRunCodes(false);
const RunCodes kBlackRunCodes = makeRunCodes(true);

class FaxWriter {
public:
    explicit FaxWriter(uint8_t* out)
        : m_bits(out)
    {
    }

    void put(fax::Code code) { m_bits.put(code.bits, code.length); }

    void putRun(uint32_t run, bool black)
    {
        while (run > kLongestCombinedRun) {
            put((black ? fax::kBlackMakeUp : fax::kWhiteMakeUp)[2560 / 64 - 1]);
            run -= 2560;
        }
        const RunCode& code = (black ? kBlackRunCodes : kWhiteRunCodes)[run];
        m_bits.put(code.bits, code.length);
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
void encodeOneD(FaxWriter& writer, const uint32_t* changes, uint32_t width)
{
    uint32_t from = 0;
    bool black = false;
    for (;; ++changes) {
        writer.putRun(*changes - from, black);
        if (*changes >= width)
            return;
        from = *changes;
        black = !black;
    }
}

// Modified READ: each change coded by its distance from the change above it where that is small,
// else as a pair of runs; stretches without change on this row but two above it are passed over.
void encodeTwoD(FaxWriter& writer, const uint32_t* line, const uint32_t* reference, uint32_t width)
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
    std::vector<uint32_t> lineChanges(width + kChangesSlack);
    std::vector<uint32_t> referenceChanges(width + kChangesSlack, width); // an all-white row
    uint32_t* line = lineChanges.data();
    uint32_t* reference = referenceChanges.data();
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
