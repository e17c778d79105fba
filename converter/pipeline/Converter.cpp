/*
 * Runs one conversion end to end: it checks the input's tag values against a limit, reads its page
 * chain, sizes the heap for the decoded total, then writes every page through an output writer, a
 * worker pool and an output queue. The written file is verified, the input is checked unchanged,
 * and only then is the atomic output committed, so any throw before that point happens before
 * commit. Under method 9 the encoding each page got is reported in page order.
 */
#include "pipeline/Converter.h"

#include "check/OutputVerifier.h"
#include "common/Failure.h"
#include "common/MemoryTuning.h"
#include "common/WorkerPool.h"
#include "input/InputFile.h"
#include "input/PageChain.h"
#include "input/TagValueBound.h"
#include "output/AtomicOutput.h"
#include "output/OutputWriter.h"
#include "pipeline/PageConverter.h"
#include "pipeline/PagePrefetch.h"

#include <algorithm>
#include <thread>
#include <tiffio.h>

namespace nconvert {

namespace {

// Worst-case growth of the encoded data over the decoded samples, per method. Method 9 takes the
// worst of its candidates: its choice is an estimate.
double worstGrowth(Method method, const PageLayout& page)
{
    if (isCcitt(method) || (method == Method::Smallest && page.isBilevel()))
        return 5.0;
    if (method == Method::Lzw || method == Method::LzwPredictor || method == Method::Smallest)
        return 1.6;
    return 1.1;
}

bool needsBigTiff(const std::vector<PageLayout>& pages, Method method, uint64_t inputSize)
{
    double estimate = double(inputSize) + double(pages.size()) * 65536.0;
    for (const PageLayout& page : pages)
        estimate += double(page.decodedBytes()) * worstGrowth(method, page);
    return estimate >= double(0xFFFFFFFFULL - (64ULL << 20));
}

uint64_t totalDecodedBytes(const std::vector<PageLayout>& pages)
{
    uint64_t total = 0;
    for (const PageLayout& page : pages)
        total += page.decodedBytes();
    return total;
}

unsigned encoderThreads()
{
    // At least two threads even where hardware_concurrency reports one core or 0 (unknown), and at
    // most four.
    return std::clamp(std::thread::hardware_concurrency(), 2U, 4U);
}

std::vector<WrittenPage> writePages(const InputFile& input, const std::vector<PageLayout>& pages,
    Method method, int fd, std::vector<std::string>& notices)
{
    OutputWriter writer(fd, needsBigTiff(pages, method, input.size()));
    InputHandlePool handles(input); // before the pool: its jobs borrow handles until it stops
    WorkerPool pool(encoderThreads());
    OutputQueue queue(writer); // after the pool: dropped first, while the pool still runs
    PagePrefetch prefetch(pages, method, pool, handles);
    const PageContext context { method, queue, pool, handles, pages.size() == 1 };
    for (const PageLayout& page : pages)
        convertPage(page, context, prefetch.take(page.index));
    // The queue is drained before the writer finishes, so every pending strip is in the file
    // first.
    queue.finish();
    writer.finish();
    notices = writer.notices().lines();
    return writer.pages();
}

} // namespace

Conversion convert(const Request& request)
{
    const Method method = Method(request.method);
    const uint64_t tagValueLimit = maxTagValueBytes();
    const InputFile input(request.input);
    // Tag value sizes are checked before the page chain is read.
    checkTagValueBytes(input, tagValueLimit);
    const std::vector<PageLayout> pages = readPageChain(input, method);
    // The heap is sized for the sum of every page's decoded bytes before any page is decoded.
    prepareHeapFor(totalDecodedBytes(pages));
    AtomicOutput output(request.output);
    Conversion conversion;
    const std::vector<WrittenPage> written
        = writePages(input, pages, method, output.fd(), conversion.notices);
    // Verification reads back through the same descriptor before commit, so a file that fails it
    // is never committed.
    verifyOutput(output.fd(), written);
    input.checkUnchanged(); // last, so that a change while anything was read is seen
    output.commit();
    if (method == Method::Smallest) {
        for (const WrittenPage& page : written)
            conversion.encodings.push_back(encodingName(page.compression, page.predictor));
    }
    return conversion;
}

} // namespace nconvert
