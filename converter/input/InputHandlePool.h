#pragma once

#include "common/Diagnostics.h"
#include "input/InputFile.h"

#include <memory>
#include <mutex>
#include <vector>

namespace nconvert {

// Read handles on the input for decoding on worker threads: each job borrows one, positioned on the
// directory it needs, and gives it back. Handles are opened as needed and kept for the whole file.
class InputHandlePool {
public:
    struct Handle {
        Diagnostics sink;
        TiffHandle tif; // after its sink: closed first
        uint64_t directoryOffset = 0;
        bool rgbFromJpeg = false;
    };

    explicit InputHandlePool(const InputFile& input)
        : m_input(input)
    {
    }

    class Lease {
    public:
        Lease(InputHandlePool& pool, std::unique_ptr<Handle> handle)
            : m_pool(pool)
            , m_handle(std::move(handle))
        {
        }
        Lease(Lease&& other) noexcept
            : m_pool(other.m_pool)
            , m_handle(std::move(other.m_handle))
        {
        }
        ~Lease() { m_pool.giveBack(std::move(m_handle)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        Handle& operator*() const { return *m_handle; }
        Handle* operator->() const { return m_handle.get(); }

    private:
        InputHandlePool& m_pool;
        std::unique_ptr<Handle> m_handle;
    };

    // A handle on the directory at `directoryOffset`, JPEG data read as RGB when `rgbFromJpeg`.
    Lease borrow(uint64_t directoryOffset, bool rgbFromJpeg);
    const InputFile& input() const { return m_input; }

private:
    std::unique_ptr<Handle> take();
    void giveBack(std::unique_ptr<Handle> handle);

    const InputFile& m_input;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Handle>> m_free;
};

} // namespace nconvert
