#pragma once

#include "common/PageLayout.h"
#include "common/WorkerPool.h"
#include "input/InputHandlePool.h"
#include "pipeline/OutputQueue.h"
#include "pipeline/PagePrefetch.h"

namespace nconvert {

// Decodes one page strip by strip and queues its strips for the output while the pool encodes (and
// checks) them. The page is read through a handle from `handles`: handles that stay open know the
// directory chain, so finding a page costs the same on every page. The only page of a file
// (`onlyPage`), when it is one strip, is encoded on the calling thread (the pool's threads never
// start). Input strips are decoded on the pool too where the page's layout allows. When `prefetched`
// holds the whole page already, its rows are taken from there, or its strip is queued as it is.
struct PageContext {
    Method method;
    OutputQueue& queue;
    WorkerPool& pool;
    InputHandlePool& handles;
    bool onlyPage; // the file has this one page
};

void convertPage(const PageLayout& page, const PageContext& context, PrefetchedPage prefetched);

} // namespace nconvert
