#pragma once

#include "common/Method.h"
#include "common/PageLayout.h"
#include "common/StripTypes.h"
#include "common/WorkerPool.h"
#include "input/InputHandlePool.h"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nconvert {

// A page taken ahead of its turn: decoded whole, and where the page is written as one strip, already
// encoded and checked by the same worker while its pixels are still in that core's cache.
struct PrefetchedPage {
    std::shared_ptr<uint8_t[]> pixels; // rows of page.rowBytes() bytes, when the strips are still to do
    std::optional<EncodedStrip> strip; // the page's only strip, ready to be written
    std::optional<InputHandlePool::Lease> input; // the handle that read it, still on its directory

    bool empty() const { return !pixels && !strip; }
};

// Pages stored as one strip (scanned documents, faxes) are decoded whole on the workers a couple of
// pages ahead of the page being converted, so that the calling thread does not decode them one after
// the other while the workers wait for its strips.
class PagePrefetch {
public:
    PagePrefetch(
        const std::vector<PageLayout>& pages, Method method, WorkerPool& pool, InputHandlePool& handles);

    // Page `index` decoded or encoded, or empty when it is read the usual way: a page of several
    // strips or a large one, a sample layout to convert, or a strip libtiff could not decode whole
    // (the usual way then reports it).
    PrefetchedPage take(size_t index);

    // Whether a page decoded whole is also encoded on the worker: its one output strip depends on
    // nothing but its pixels.
    static bool encodedAhead(Method method, const PageLayout& page);

private:
    bool worthDecodingWhole(const PageLayout& page) const;
    std::future<PrefetchedPage> submit(const PageLayout& page);

    const std::vector<PageLayout>& m_pages;
    Method m_method;
    WorkerPool& m_pool;
    InputHandlePool& m_handles;
    std::map<size_t, std::future<PrefetchedPage>> m_ahead;
    size_t m_next = 0;
};

} // namespace nconvert
