#pragma once

#include "InputHandlePool.h"
#include "PageLayout.h"
#include "WorkerPool.h"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <vector>

namespace nconvert {

// Pages stored as one strip (scanned documents, faxes) are decoded whole on the workers a couple of
// pages ahead of the page being converted, so that the calling thread does not decode them one after
// the other while the workers wait for its strips.
class PagePrefetch {
public:
    using Pixels = std::shared_ptr<uint8_t[]>;

    PagePrefetch(const std::vector<PageLayout>& pages, WorkerPool& pool, InputHandlePool& handles);

    // Page `index` decoded (rows of page.rowBytes() bytes), or null when it is read the usual way: a
    // page of several strips or a large one, a sample layout to convert, or a strip libtiff could not
    // decode whole (the usual way then reports it).
    Pixels take(size_t index);

private:
    bool worthDecodingWhole(const PageLayout& page) const;
    std::future<Pixels> submit(const PageLayout& page);

    const std::vector<PageLayout>& m_pages;
    WorkerPool& m_pool;
    InputHandlePool& m_handles;
    std::map<size_t, std::future<Pixels>> m_ahead;
    size_t m_next = 0;
};

} // namespace nconvert
