#include "FaxDecoder.h"

#include "BlackRun.h"
#include "FaxCodes.h"
#include "FaxReference.h"

#include <array>
#include <cstring>
#include <vector>

namespace nconvert {

namespace {

// Lookup tables indexed by the next 13 bits: what code starts there and how long it is.
struct RunEntry {
    uint16_t run = 0;
    uint8_t length = 0; // 0: no code starts with these bits
    bool terminating = false;
};

using RunTable = std::array<RunEntry, 1 << 13>;

void addCode(RunTable& table, fax::Code code, uint16_t run, bool terminating)
{
    const unsigned shift = 13 - code.length;
    for (uint32_t low = 0; low < (1u << shift); ++low)
        table[(uint32_t(code.bits) << shift) | low] = { run, code.length, terminating };
}

RunTable makeRunTable(bool black)
{
    RunTable table {};
    const auto& terminating = black ? fax::kBlackTerminating : fax::kWhiteTerminating;
    const auto& makeUp = black ? fax::kBlackMakeUp : fax::kWhiteMakeUp;
    for (uint16_t run = 0; run < 64; ++run)
        addCode(table, terminating[run], run, true);
    for (uint16_t i = 0; i < 40; ++i)
        addCode(table, makeUp[i], uint16_t((i + 1) * 64), false);
    return table;
}

const RunTable kWhiteRuns = makeRunTable(false);
const RunTable kBlackRuns = makeRunTable(true);

enum class Mode : uint8_t { Invalid, Pass, Horizontal, Vertical };

struct ModeEntry {
    Mode mode = Mode::Invalid;
    int8_t offset = 0; // a1 - b1 for vertical mode
    uint8_t length = 0;
};

// Mode codes are at most 7 bits long.
std::array<ModeEntry, 1 << 7> makeModeTable()
{
    std::array<ModeEntry, 1 << 7> table {};
    const auto add = [&](fax::Code code, Mode mode, int offset) {
        const unsigned shift = 7 - code.length;
        for (uint32_t low = 0; low < (1u << shift); ++low)
            table[(uint32_t(code.bits) << shift) | low] = { mode, int8_t(offset), code.length };
    };
    add(fax::kPass, Mode::Pass, 0);
    add(fax::kHorizontal, Mode::Horizontal, 0);
    for (int d = -3; d <= 3; ++d)
        add(fax::kVertical[size_t(d + 3)], Mode::Vertical, d);
    return table;
}

const std::array<ModeEntry, 1 << 7> kModes = makeModeTable();

// Bits most significant first through a 64-bit window, refilled a byte at a time; zeros past the end.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_end(data + size)
    {
        refill();
    }

    // The next `count` (1 to 24) bits.
    uint32_t peek(unsigned count) const { return uint32_t(m_window >> (64 - count)); }

    void skip(unsigned count)
    {
        m_window <<= count;
        m_held -= int(count);
        if (m_held < 32)
            refill();
    }

    // Whether bits past the end of the data have been taken: the zeros added last are still held.
    bool overrun() const { return int(m_past * 8) > m_held; }

private:
    void refill()
    {
        if (m_end - m_data >= 8) {
            // Eight bytes at once; those that do not wholly fit are ORed in again, to the same bit
            // positions, by the next refill.
            uint64_t word = 0;
            std::memcpy(&word, m_data, 8);
            m_window |= __builtin_bswap64(word) >> m_held;
            const int taken = (63 - m_held) >> 3;
            m_data += taken;
            m_held += taken * 8;
            return;
        }
        while (m_held <= 56) {
            uint64_t byte = 0;
            if (m_data < m_end)
                byte = *m_data++;
            else
                ++m_past;
            m_window |= byte << (56 - m_held);
            m_held += 8;
        }
    }

    const uint8_t* m_data;
    const uint8_t* m_end;
    uint64_t m_window = 0;
    int m_held = 0; // bits in the window that came from the data or the zeros past its end
    unsigned m_past = 0; // zero bytes added past the end
};

// One run of `black` pixels: make-up codes, then a terminating code. False for bits that are no code.
bool readRun(BitReader& bits, bool black, uint32_t& run)
{
    const RunTable& table = black ? kBlackRuns : kWhiteRuns;
    run = 0;
    for (;;) {
        const RunEntry& entry = table[bits.peek(13)];
        if (entry.length == 0)
            return false;
        bits.skip(entry.length);
        run += entry.run;
        if (entry.terminating)
            return !bits.overrun();
    }
}

// An end-of-line code, perhaps after fill bits: at least 11 zero bits, then a one.
bool readEndOfLine(BitReader& bits)
{
    unsigned zeros = 0;
    while (bits.peek(1) == 0) {
        bits.skip(1);
        if (++zeros > 4096 || bits.overrun())
            return false;
    }
    if (zeros < 11)
        return false;
    bits.skip(1);
    return !bits.overrun();
}

// Where a row's colour changes, then `width` three times (a reference row for the next one). Room for
// the row's pixels and some; a damaged stream may claim more changes, and is turned down.
class ChangeList {
public:
    explicit ChangeList(uint32_t width)
        : m_changes(width + kSlack, width)
        , m_limit(width + kSlack - 3)
    {
    }

    const uint32_t* data() const { return m_changes.data(); }
    void clear() { m_size = 0; }

    bool add(uint32_t change)
    {
        if (m_size == m_limit)
            return false;
        m_changes[m_size++] = change;
        return true;
    }

    void close(uint32_t width) { m_changes[m_size] = m_changes[m_size + 1] = m_changes[m_size + 2] = width; }

private:
    static constexpr uint32_t kSlack = 16;
    std::vector<uint32_t> m_changes;
    uint32_t m_limit;
    uint32_t m_size = 0;
};

// Runs alternate from white.
bool decodeOneD(BitReader& bits, uint8_t* row, uint32_t width, ChangeList& changes)
{
    changes.clear();
    uint32_t at = 0;
    bool black = false;
    while (at < width) {
        uint32_t run = 0;
        if (!readRun(bits, black, run) || run > width - at)
            return false;
        if (black)
            setBlack(row, at, at + run);
        at += run;
        if (at < width && !changes.add(at))
            return false;
        black = !black;
    }
    changes.close(width);
    return true;
}

// The mirror of the encoder's two-dimensional coding, against `reference` (changes of the row above).
bool decodeTwoD(
    BitReader& bits, uint8_t* row, uint32_t width, const ChangeList& reference, ChangeList& changes)
{
    changes.clear();
    uint32_t a0 = 0;
    bool started = false;
    bool black = false;
    fax::ReferenceRow above(reference.data(), width);
    while (a0 < width) {
        uint32_t b1 = 0;
        uint32_t b2 = 0;
        above.find(a0, started, black, b1, b2);
        const ModeEntry& mode = kModes[bits.peek(7)];
        if (mode.mode == Mode::Invalid)
            return false;
        bits.skip(mode.length);
        switch (mode.mode) {
        case Mode::Pass:
            if (black)
                setBlack(row, a0, b2);
            a0 = b2;
            break;
        case Mode::Horizontal: {
            uint32_t first = 0;
            uint32_t second = 0;
            if (!readRun(bits, black, first) || first > width - a0 || !readRun(bits, !black, second)
                || second > width - a0 - first)
                return false;
            const uint32_t a1 = a0 + first;
            const uint32_t a2 = a1 + second;
            setBlack(row, black ? a0 : a1, black ? a1 : a2);
            if ((a1 < width && !changes.add(a1)) || (a2 < width && !changes.add(a2)))
                return false;
            a0 = a2;
            break;
        }
        case Mode::Vertical: {
            const int64_t a1 = int64_t(b1) + mode.offset;
            if (a1 < int64_t(a0) || a1 > int64_t(width) || (started && a1 == int64_t(a0)))
                return false;
            if (black)
                setBlack(row, a0, uint32_t(a1));
            a0 = uint32_t(a1);
            if (a0 < width && !changes.add(a0))
                return false;
            black = !black;
            break;
        }
        case Mode::Invalid:
            return false;
        }
        started = true;
        if (bits.overrun())
            return false;
    }
    changes.close(width);
    return true;
}

} // namespace

bool faxDecode(
    FaxScheme scheme, const uint8_t* data, size_t size, uint8_t* out, uint32_t width, uint32_t rows)
{
    if (width == 0)
        return false;
    const uint64_t rowBytes = (uint64_t(width) + 7) / 8;
    std::memset(out, 0, rowBytes * rows);
    BitReader bits(data, size);
    ChangeList line(width);
    ChangeList reference(width); // an all-white row
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* row = out + r * rowBytes;
        bool oneD = scheme == FaxScheme::G3OneD;
        if (scheme != FaxScheme::G4) {
            if (!readEndOfLine(bits))
                return false;
            if (scheme == FaxScheme::G3TwoD) {
                oneD = bits.peek(1) == 1;
                bits.skip(1);
            }
        }
        const bool ok
            = oneD ? decodeOneD(bits, row, width, line) : decodeTwoD(bits, row, width, reference, line);
        if (!ok || bits.overrun())
            return false;
        std::swap(line, reference);
    }
    return true;
}

} // namespace nconvert
