#include "codecs/LzwEncoder.h"

#include "codecs/BitWriter.h"
#include "codecs/GrowingOutput.h"
#include "codecs/LzwCodes.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace nconvert {

namespace {

using namespace lzw;

// The last code a 12-bit table may hand out is 4093: readers add one entry per code read, so the
// clear code must follow before their table would overflow.
constexpr uint32_t kTableFull = 4094;

// (prefix code, next byte) -> code, looked up directly: a 2 MiB table per thread, mapped fresh and
// backed by one transparent huge page where the kernel offers them: one page fault instead of 512, and
// no clearing by hand. Clearing resets just the entries that were set.
class CodeTable {
public:
    CodeTable()
    {
        void* pages = mmap(nullptr, kMappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        m_mapping = pages;
        const auto aligned = (reinterpret_cast<std::uintptr_t>(pages) + kBytes - 1) & ~(kBytes - 1);
        m_codes = reinterpret_cast<uint16_t*>(aligned);
        madvise(m_codes, kBytes, MADV_HUGEPAGE);
    }
    ~CodeTable() { munmap(m_mapping, kMappedBytes); }
    CodeTable(const CodeTable&) = delete;
    CodeTable& operator=(const CodeTable&) = delete;

    uint32_t find(uint32_t key) const { return m_codes[key]; }

    void insert(uint32_t key, uint32_t code)
    {
        m_codes[key] = uint16_t(code);
        m_keyOf[code] = key;
    }

    // Forgets the codes kFirstFreeCode .. end - 1.
    void clear(uint32_t end)
    {
        for (uint32_t code = kFirstFreeCode; code < end; ++code)
            m_codes[m_keyOf[code]] = 0;
    }

private:
    static constexpr size_t kBytes = size_t(4096) * 256 * sizeof(uint16_t); // also the huge page size
    static constexpr size_t kMappedBytes = 2 * kBytes; // room to align the table to a huge page
    void* m_mapping;
    uint16_t* m_codes; // 0: no such string yet
    std::array<uint32_t, 4096> m_keyOf {};
};

// Where the table starts afresh: when it is full, and (as libtiff's encoder does, so that the bytes
// are the same) when the compression ratio measured every kCheckGap input bytes has stopped improving.
class LzwState {
public:
    explicit LzwState(BitWriter& writer)
        : m_writer(writer)
    {
    }

    unsigned bits = kMinBits;
    uint32_t nextCode = kFirstFreeCode;

    void put(uint32_t code)
    {
        m_writer.put(code, bits);
        m_outBits += bits;
    }

    void countInput() { ++m_inBytes; }

    // After a new entry: widen the codes, or start afresh when the table is full or the ratio slips.
    void afterEntry(CodeTable& table)
    {
        if (++nextCode == kTableFull) {
            clear(table);
        } else if (nextCode > (1u << bits) - 1) {
            ++bits;
        } else if (m_inBytes >= m_checkpoint) {
            m_checkpoint = m_inBytes + kCheckGap;
            const uint64_t ratio = currentRatio();
            if (ratio <= m_ratio)
                clear(table);
            else
                m_ratio = ratio;
        }
    }

private:
    static constexpr uint64_t kCheckGap = 10000;

    uint64_t currentRatio() const
    {
        if (m_inBytes > 0x7fffff) {
            const uint64_t out = m_outBits >> 8;
            return out == 0 ? 0x7fffffff : m_inBytes / out;
        }
        return (m_inBytes << 8) / m_outBits;
    }

    void clear(CodeTable& table)
    {
        table.clear(nextCode);
        m_ratio = 0;
        m_inBytes = 0;
        m_outBits = 0;
        put(kClearCode);
        nextCode = kFirstFreeCode;
        bits = kMinBits;
    }

    BitWriter& m_writer;
    uint64_t m_inBytes = 0;
    uint64_t m_outBits = 0;
    uint64_t m_checkpoint = kCheckGap; // not moved when a full table starts afresh, as in libtiff
    uint64_t m_ratio = 0;
};

} // namespace

std::vector<uint8_t> lzwEncode(const uint8_t* data, uint64_t size)
{
    // A block of input takes at most one 12-bit code per byte, a clear code every few thousand codes
    // and the closing codes; typical data takes well under half of that.
    constexpr uint64_t kBlock = 64 * 1024;
    constexpr uint64_t kBlockWorst = kBlock + kBlock / 2 + 64;
    GrowingOutput out(size / 2 + 4096, kBlockWorst);
    BitWriter writer(out.data());
    thread_local CodeTable table;
    LzwState state(writer);
    state.put(kClearCode);
    if (size == 0) {
        state.put(kEndCode);
        return out.bytes(writer.finish());
    }

    uint32_t prefix = data[0];
    state.countInput();
    for (uint64_t block = 1; block < size; block += kBlock) {
        out.makeRoom(writer);
        const uint64_t blockEnd = std::min(size, block + kBlock);
        for (uint64_t i = block; i < blockEnd; ++i) {
            state.countInput();
            const uint32_t key = (prefix << 8) | data[i];
            if (const uint32_t code = table.find(key)) {
                prefix = code;
                continue;
            }
            state.put(prefix);
            table.insert(key, state.nextCode);
            state.afterEntry(table);
            prefix = data[i];
        }
    }
    table.clear(state.nextCode); // the table is left empty for the next strip

    // The reader adds one more entry on reading the last code, and may widen before the end code.
    out.makeRoom(writer);
    state.put(prefix);
    if (++state.nextCode == kTableFull) {
        state.put(kClearCode);
        state.bits = kMinBits;
    } else if (state.nextCode > (1u << state.bits) - 1) {
        ++state.bits;
    }
    state.put(kEndCode);
    return out.bytes(writer.finish());
}

} // namespace nconvert
