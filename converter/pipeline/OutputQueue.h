#pragma once

#include "common/Diagnostics.h"
#include "common/PagePlan.h"
#include "common/TagValue.h"
#include "input/InputHandlePool.h"
#include "output/OutputWriter.h"

#include <deque>
#include <future>
#include <memory>

namespace nconvert {

// One page on its way to the output: its plan, a handle on its input directory for the tags, and the
// metadata copied as values.
struct PageJob {
    PageJob(PagePlan pagePlan, InputHandlePool::Lease input, PageMetadata metadata)
        : plan(std::move(pagePlan))
        , input(std::move(input))
        , metadata(std::move(metadata))
    {
    }

    PagePlan plan;
    InputHandlePool::Lease input;
    PageMetadata metadata;
};

// Everything the output file receives, in file order: a page's start (with its first strip), its
// further strips, its end. Strips are encoded meanwhile on the pool, pages overlapping; an action runs
// when too many strips wait, or at the end.
class OutputQueue {
public:
    explicit OutputQueue(OutputWriter& writer)
        : m_writer(writer)
    {
    }

    void beginPage(std::shared_ptr<PageJob> job, std::future<EncodedStrip> firstStrip, uint64_t stripBytes);
    void addStrip(std::shared_ptr<PageJob> job, std::future<EncodedStrip> strip, uint64_t stripBytes);
    void endPage(std::shared_ptr<PageJob> job);
    void finish();

private:
    enum class Kind { Begin, Strip, End };
    struct Action {
        Kind kind;
        std::shared_ptr<PageJob> job;
        std::future<EncodedStrip> strip;
        uint64_t stripBytes = 0;
    };

    void push(Action action);
    void runOldest();

    OutputWriter& m_writer;
    std::deque<Action> m_actions;
    size_t m_pendingStrips = 0;
    uint64_t m_pendingBytes = 0;
    uint32_t m_nextStrip = 0;
};

} // namespace nconvert
