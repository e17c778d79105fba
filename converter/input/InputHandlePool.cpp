/*
 * Hands out libtiff read handles from a mutex-guarded free list, opening a new one only when none
 * is free. borrow moves the handle to the wanted directory and JPEG colour mode. The lease gives
 * it back when destroyed, unless the handle reported a problem.
 */
#include "input/InputHandlePool.h"

#include "common/Failure.h"

#include <tiffio.h>

namespace nconvert {

std::unique_ptr<InputHandlePool::Handle> InputHandlePool::take()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_free.empty()) {
            std::unique_ptr<Handle> handle = std::move(m_free.back());
            m_free.pop_back();
            return handle;
        }
    }
    auto handle = std::make_unique<Handle>();
    handle->tif = m_input.open(handle->sink);
    // A failed open throws the problem the sink recorded, or a generic failure if it recorded
    // none.
    if (!handle->tif || handle->sink.failed()) {
        handle->sink.throwIfFailed("cannot read input");
        throw Failure("cannot read input");
    }
    handle->directoryOffset = TIFFCurrentDirOffset(handle->tif.get());
    return handle;
}

void InputHandlePool::giveBack(std::unique_ptr<Handle> handle)
{
    // A handle that reported a problem is dropped: its state is not to be trusted any more.
    if (!handle || handle->sink.failed())
        return;
    std::lock_guard lock(m_mutex);
    m_free.push_back(std::move(handle));
}

InputHandlePool::Lease InputHandlePool::borrow(uint64_t directoryOffset, bool rgbFromJpeg)
{
    Lease lease(*this, take());
    Handle& handle = *lease;
    if (handle.directoryOffset != directoryOffset) {
        handle.sink.setPhase(Diagnostics::Phase::Directory);
        handle.rgbFromJpeg = false;
        // Zero marks the position as unknown, so if the move fails, the next borrower moves the
        // handle again instead of trusting it.
        handle.directoryOffset = 0; // until the move succeeds
        if (!TIFFSetSubDirectory(handle.tif.get(), directoryOffset) || handle.sink.failed()) {
            handle.sink.throwIfFailed("cannot read input");
            throw Failure("cannot read input");
        }
        handle.directoryOffset = directoryOffset;
    }
    // The JPEG mode is only ever switched on here. A directory change clears the flag above, so
    // the mode is set again after each move.
    if (rgbFromJpeg && !handle.rgbFromJpeg) {
        TIFFSetField(handle.tif.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        handle.rgbFromJpeg = true;
    }
    handle.sink.setPhase(Diagnostics::Phase::Pixels);
    return lease;
}

} // namespace nconvert
