/*
 * Holds the output's actions in file order, each strip as a future, and writes the oldest once too
 * many strips or bytes wait, so the reading thread runs only a few strips ahead of the encoders.
 * Begin and Strip actions count toward the limits; End does not. A Begin action opens the page in
 * the writer and restarts strip numbering at 0.
 */
#include "pipeline/OutputQueue.h"

#include "common/Failure.h"

namespace nconvert {

namespace {

constexpr size_t kMaxPendingStrips = 3;
constexpr uint64_t kMaxPendingBytes = 16ULL << 20; // decoded bytes waiting for or in the encoders

} // namespace

void OutputQueue::beginPage(
    std::shared_ptr<PageJob> job, std::future<EncodedStrip> firstStrip, uint64_t stripBytes)
{
    push({ Kind::Begin, std::move(job), std::move(firstStrip), stripBytes });
}

void OutputQueue::addStrip(std::shared_ptr<PageJob> job, std::future<EncodedStrip> strip, uint64_t stripBytes)
{
    push({ Kind::Strip, std::move(job), std::move(strip), stripBytes });
}

void OutputQueue::endPage(std::shared_ptr<PageJob> job)
{
    push({ Kind::End, std::move(job), {}, 0 });
}

void OutputQueue::finish()
{
    while (!m_actions.empty())
        runOldest();
}

void OutputQueue::push(Action action)
{
    if (action.kind != Kind::End) {
        ++m_pendingStrips;
        m_pendingBytes += action.stripBytes;
    }
    m_actions.push_back(std::move(action));
    // Writes while more than three strips wait, or more than 16 MiB waits across more than one
    // strip, so one strip above 16 MiB may wait alone. Example: with 10 MiB strips, the second
    // push reaches 20 MiB with two waiting, so the first is written.
    while (m_pendingStrips > kMaxPendingStrips || (m_pendingBytes > kMaxPendingBytes && m_pendingStrips > 1))
        runOldest();
}

void OutputQueue::runOldest()
{
    Action action = std::move(m_actions.front());
    m_actions.pop_front();
    if (action.kind == Kind::End) {
        m_writer.endPage(action.job->metadata.exact);
        return;
    }
    --m_pendingStrips;
    m_pendingBytes -= action.stripBytes;
    // get() blocks until the strip is encoded and rethrows here any exception its worker threw.
    const EncodedStrip strip = action.strip.get();
    PagePlan& plan = action.job->plan;
    if (action.kind == Kind::Begin) {
        // The page's tags need its JPEG tables, which its first strip brings.
        plan.jpegTables = strip.jpegTables;
        m_writer.beginPage(plan, action.job->input->tif.get(), action.job->metadata);
        m_nextStrip = 0;
    } else if (strip.jpegTables != plan.jpegTables) {
        throw Failure("verification failed: JPEG tables differ between strips");
    }
    // Strip numbers run from 0 within a page, in the order actions were queued.
    m_writer.writeStrip(m_nextStrip++, strip);
}

} // namespace nconvert
