/*
 * Reports a batch run's progress to the stream it was given, in one of three styles: nothing, one
 * line per file, or a bar redrawn in place on a terminal. styleForOutput chooses the style. begin
 * records the totals and starts the clock and, for the bar, a 250 ms redraw timer. fileDone is
 * called for each finished file; it updates counts and byte totals and prints the file's line. end
 * stops the timer and prints the summary and the files not saved. All output reads the same
 * counters, so calls must go begin, then fileDone for each file, then end.
 */
#include "batch/BatchProgress.h"

#include "batch/BatchReport.h"
#include "batch/TerminalText.h"
#include "engine/place/NotSavedList.h"
#include "engine/place/OutcomeWords.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int kRedrawMilliseconds = 250;
constexpr int kDefaultWidth = 80;
constexpr int kNamesPerGroup = 20;
constexpr int kBarCells = 20;

void print(std::FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fflush(out);
}

} // namespace

// Sizes below 1024 bytes are shown as whole bytes. 1048575 bytes is 1023.999 KiB, which would
// print as 1024.0 KiB, so it moves up and prints as 1.0 MiB. PiB is the largest unit.
QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    const char* const units[] = { "KiB", "MiB", "GiB", "TiB", "PiB" };
    double value = double(bytes) / 1024;
    int unit = 0;
    // Moves up while the value would show as 1024.0 or more.
    while (value >= 1023.95 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

QString durationText(qint64 seconds)
{
    // Under an hour the form is m:ss, so 125 gives 2:05; from an hour on, minutes get two digits,
    // so 3725 gives 1:02:05.
    const qint64 hours = seconds / 3600;
    const QString minutesSeconds
        = QStringLiteral("%1:%2")
              .arg(hours ? (seconds / 60) % 60 : seconds / 60, hours ? 2 : 1, 10, QLatin1Char('0'))
              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours ? QStringLiteral("%1:%2").arg(hours).arg(minutesSeconds) : minutesSeconds;
}

BatchProgress::BatchProgress(ProgressStyle style, std::FILE* out, QObject* parent)
    : QObject(parent)
    , m_style(style)
    , m_out(out)
{
    m_redraw.setInterval(kRedrawMilliseconds);
    // The timer only drives the bar; begin starts it for the Bar style and end stops it.
    connect(&m_redraw, &QTimer::timeout, this, &BatchProgress::drawBar);
}

ProgressStyle BatchProgress::styleForOutput(bool quiet, int fd)
{
    if (quiet)
        return ProgressStyle::Quiet;
    // Quiet takes precedence. A terminal gets the redrawn bar; anything else, such as a pipe or a
    // file, gets one line per file.
    return ::isatty(fd) ? ProgressStyle::Bar : ProgressStyle::Lines;
}

void BatchProgress::begin(int files, qint64 bytes, int alreadyDone)
{
    m_files = files;
    m_bytesTotal = bytes;
    m_clock.start();
    if (m_style == ProgressStyle::Quiet)
        return;
    // alreadyDone only produces this notice; it is not added to m_done.
    if (alreadyDone > 0)
        print(m_out,
            QStringLiteral("velmora-batch: %1 files already done by the report are skipped\n")
                .arg(alreadyDone));
    if (m_style == ProgressStyle::Bar) {
        drawBar();
        m_redraw.start();
    }
}

void BatchProgress::fileDone(const PlaceOutcome& placed)
{
    // shownOutcome may change the outcome before it is shown. NotReduced is then reported and
    // counted as Failed, and the copy kept in the not-saved list gets that status too.
    const PlaceOutcome outcome = shownOutcome(placed);
    ++m_done;
    const PlaceStatus status
        = outcome.status == PlaceStatus::NotReduced ? PlaceStatus::Failed : outcome.status;
    ++m_counts[int(status)];
    if (status != PlaceStatus::Saved && status != PlaceStatus::Replaced) {
        m_notSaved.append(outcome);
        m_notSaved.last().status = status;
    }
    // A negative bytesBefore adds nothing to the byte progress the bar uses.
    m_bytesDone += qMax<qint64>(outcome.bytesBefore, 0);
    // The totals compare the same files on both sides: those saved.
    if (isSavedStatus(status) && outcome.bytesBefore >= 0 && outcome.bytesAfter >= 0) {
        m_bytesIn += outcome.bytesBefore;
        m_bytesOut += outcome.bytesAfter;
    }
    // On a terminal only failures get a line of their own, above the bar.
    const bool ownLine
        = m_style == ProgressStyle::Lines || (m_style == ProgressStyle::Bar && status == PlaceStatus::Failed);
    if (!ownLine)
        return;
    QString line = QStringLiteral("[%1/%2] %3 %4")
                       .arg(m_done)
                       .arg(m_files)
                       .arg(OutcomeWords::statusWord(status), outcome.inputPath);
    if (outcome.bytesAfter >= 0)
        line
            += QStringLiteral(" (%1 -> %2)").arg(sizeText(outcome.bytesBefore), sizeText(outcome.bytesAfter));
    if ((status == PlaceStatus::Saved || status == PlaceStatus::Replaced) && !outcome.destination.isEmpty())
        line += QStringLiteral(" -> ") + outcome.destination;
    const QString reason = OutcomeWords::reasonText(outcome);
    if (!reason.isEmpty())
        line += QStringLiteral(": ") + QString(reason).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // "\r\x1b[K" clears the bar from its line before the failure is printed, and the bar is then
    // drawn again below it.
    if (m_style == ProgressStyle::Bar)
        print(m_out, QStringLiteral("\r\x1b[K"));
    print(m_out, line + QLatin1Char('\n'));
    if (m_style == ProgressStyle::Bar)
        drawBar();
}

void BatchProgress::end(bool stopped)
{
    // The timer stops first so that no redraw lands after the summary.
    m_redraw.stop();
    if (m_style == ProgressStyle::Quiet)
        return;
    if (m_style == ProgressStyle::Bar) {
        drawBar();
        // The newline keeps the summary from overwriting the final bar.
        print(m_out, QStringLiteral("\n"));
    }
    const qint64 seconds = m_clock.elapsed() / 1000;
    print(m_out,
        QStringLiteral(
            "velmora-batch: %1%2 saved, %3 replaced, %4 kept-larger, %5 skipped-exists, %6 skipped, "
            "%7 failed; saved files in %8, out %9, %10\n")
            .arg(stopped ? QStringLiteral("stopped; ") : QString())
            .arg(m_counts[int(PlaceStatus::Saved)])
            .arg(m_counts[int(PlaceStatus::Replaced)])
            .arg(m_counts[int(PlaceStatus::KeptLarger)])
            .arg(m_counts[int(PlaceStatus::SkippedExisting)])
            .arg(m_counts[int(PlaceStatus::Skipped)])
            .arg(m_counts[int(PlaceStatus::Failed)])
            .arg(sizeText(m_bytesIn), sizeText(m_bytesOut), durationText(seconds)));
    if (!m_notSaved.isEmpty())
        print(m_out,
            QStringLiteral("Not saved:\n") + notSavedList(m_notSaved, kNamesPerGroup, m_fullListNote)
                + QLatin1Char('\n'));
}

QString BatchProgress::barLine() const
{
    // Elapsed time is at least 1 ms, so the rates never divide by zero right after begin.
    const double seconds = qMax<qint64>(m_clock.elapsed(), 1) / 1000.0;
    // The share of work done goes by bytes when the total size is known, otherwise by files; with
    // no files at all it counts as complete.
    const double share = m_bytesTotal > 0 ? double(m_bytesDone) / double(m_bytesTotal)
                                          : (m_files > 0 ? double(m_done) / m_files : 1.0);
    // With 20 cells, a share of 0.37 fills 7; qBound keeps a share above 1 from overflowing the
    // bar.
    const int filled = qBound(0, int(share * kBarCells), kBarCells);
    QString line = QLatin1Char('[') + QString(filled, QLatin1Char('#'))
        + QString(kBarCells - filled, QLatin1Char('.'))
        + QStringLiteral("] %1/%2 files  in %3  out %4  %5 files/s  %6/s")
              .arg(m_done)
              .arg(m_files)
              .arg(sizeText(m_bytesIn), sizeText(m_bytesOut))
              .arg(m_done / seconds, 0, 'f', 1)
              .arg(sizeText(qint64(m_bytesDone / seconds)));
    // The time left assumes the rest goes at the rate so far: 30 s elapsed at a share of 0.25
    // gives 30 × 0.75 / 0.25 = 90 s, shown as 1:30.
    if (m_bytesDone > 0 && m_done < m_files)
        line += QStringLiteral("  left %1").arg(durationText(qint64(seconds * (1.0 - share) / share)));
    return line;
}

void BatchProgress::drawBar()
{
    QString line = barLine();
    // The line is cut to one less than the terminal width so it never wraps, because the next "\r"
    // could not overwrite a wrapped line; "\x1b[K" erases what a longer previous line left.
    line.truncate(terminalWidth() - 1);
    print(m_out, QStringLiteral("\r") + line + QStringLiteral("\x1b[K"));
}

int BatchProgress::terminalWidth() const
{
    struct winsize size { };
    // Asks for the width of the terminal behind m_out; a failed query or a width of 10 columns or
    // fewer falls back to 80.
    if (::ioctl(::fileno(m_out), TIOCGWINSZ, &size) == 0 && size.ws_col > 10)
        return size.ws_col;
    return kDefaultWidth;
}
