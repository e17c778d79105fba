#include "LzwEncoder.h"

#include "BitWriter.h"
#include "GrowingOutput.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace nconvert {

namespace {

constexpr uint32_t kClearCode = 256;
constexpr uint32_t kEndCode = 257;
constexpr uint32_t kFirstFreeCode = 258;
// The last code a 12-bit table may hand out is 4093: readers add one entry per code read, so the
// clear code must follow before their table would overflow.
constexpr uint32_t kTableFull = 4094;
constexpr unsigned kMinBits = 9;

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
    unsigned bits = kMinBits;
    uint32_t nextCode = kFirstFreeCode;
    writer.put(kClearCode, bits);
    if (size == 0) {
        writer.put(kEndCode, bits);
        return out.bytes(writer.finish());
    }

    uint32_t prefix = data[0];
    for (uint64_t block = 1; block < size; block += kBlock) {
        out.makeRoom(writer);
        const uint64_t blockEnd = std::min(size, block + kBlock);
        for (uint64_t i = block; i < blockEnd; ++i) {
            const uint32_t key = (prefix << 8) | data[i];
            if (const uint32_t code = table.find(key)) {
                prefix = code;
                continue;
            }
            writer.put(prefix, bits);
            table.insert(key, nextCode);
            if (++nextCode == kTableFull) {
                writer.put(kClearCode, bits);
                table.clear(nextCode);
                nextCode = kFirstFreeCode;
                bits = kMinBits;
            } else if (nextCode > (1u << bits) - 1) {
                ++bits;
            }
            prefix = data[i];
        }
    }
    table.clear(nextCode); // the table is left empty for the next strip

    // The reader adds one more entry on reading the last code, and may widen before the end code.
    out.makeRoom(writer);
    writer.put(prefix, bits);
    if (++nextCode == kTableFull) {
        writer.put(kClearCode, bits);
        bits = kMinBits;
    } else if (nextCode > (1u << bits) - 1) {
        ++bits;
    }
    writer.put(kEndCode, bits);
    return out.bytes(writer.finish());
}

} // namespace nconvert
