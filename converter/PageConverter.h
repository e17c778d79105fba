#pragma once

#include "InputFile.h"
#include "InputHandlePool.h"
#include "OutputQueue.h"
#include "PageLayout.h"
#include "PagePrefetch.h"
#include "WorkerPool.h"

namespace nconvert {

// Decodes one page strip by strip and queues its strips for the output while the pool encodes (and
// checks) them. `tif` is positioned on the page's directory and reports to `sink`. The only page of a
// file, when it is one strip, is encoded on the calling thread (the pool's threads never start).
// Input strips are decoded on the pool too, through `handles`, where the page's layout allows. When
// `prefetched` holds the whole page already, its rows are taken from there, or its strip is queued as
// it is.
void convertPage(const InputFile& input, TIFF* tif, Diagnostics& sink, const PageLayout& page, Method method,
    OutputQueue& queue, WorkerPool& pool, InputHandlePool& handles, bool onlyPage, PrefetchedPage prefetched);

} // namespace nconvert
