// velmora-batch where the system gets in the way: names that are not valid UTF-8, a report another
// run holds, a temporary folder with no room for the converter.
#include "BatchKit.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace batch_test;

namespace {

// Reason for a file whose own name is not valid UTF-8; the control-character test below reuses it.
const char* const kBadFileReason = "the name is not valid UTF-8; rename the file to reduce it";
// Reason for a folder whose name is not valid UTF-8; the folder gets this single row instead of
// rows for its files.
const char* const kBadFolderReason = "the folder name is not valid UTF-8; its files were not reduced";

// Gives a generated TIFF a name made of raw bytes (the library's own writers take text paths).
void renameToBytes(const std::string& from, const std::string& toBytes)
{
    // An ASSERT inside a void helper returns only from the helper; gtest still records the
    // failure, and the calling test goes on.
    ASSERT_EQ(::rename(from.c_str(), toBytes.c_str()), 0) << std::strerror(errno);
}

void makeFolderOfBytes(const std::string& bytes)
{
    // Creates a folder whose name holds raw bytes; like renameToBytes, a failed ASSERT here ends
    // only this helper.
    ASSERT_EQ(::mkdir(bytes.c_str(), 0755), 0) << std::strerror(errno);
}

} // namespace

TEST(BatchRunSafety, NamesThatAreNotUtf8FailWithTheirBytesEscapedAndTheRestIsReduced)
{
    Scratch s;
    s.tiff("in/good.tif", plainGrey());
    s.tiff("in/staged.tif", plainGrey());
    // in/a\xFF.tif: a file directly in the walked folder whose name holds one byte that is not
    // valid UTF-8.
    renameToBytes(s.path("in/staged.tif"), s.path("in/a\xFF.tif"));
    makeFolderOfBytes(s.path("in/sub\xFE"));
    s.tiff("in/inner.tif", plainGrey());
    // sub\xFE is a folder with an invalid name holding a validly named inner.tif, which must not
    // be reduced.
    renameToBytes(s.path("in/inner.tif"), s.path("in/sub\xFE/inner.tif"));
    s.tiff("cli/staged.tif", plainGrey());
    // A name given on the command line that holds a backslash followed by the byte 0xFD.
    renameToBytes(s.path("cli/staged.tif"), s.path("cli/b\\\xFD.tif"));
    const std::string report = s.path("report.csv");

    const ProcessResult result = runBatch({ "--report", report, s.path("in"), s.path("cli/b\\\xFD.tif") });

    // Exit 1 because some entries failed, even though good.tif was saved.
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const QList<QStringList> rows = reportRows(report);
    // Each expected failure with its path as shown: invalid bytes become \xHH and a literal
    // backslash is doubled, so "b\" followed by 0xFD shows as b\\\xFD.
    const struct {
        std::string shownPath;
        const char* reason;
    } failures[] = {
        { s.path("in/a\\xFF.tif"), kBadFileReason },
        { s.path("in/sub\\xFE"), kBadFolderReason },
        { s.path("cli/b\\\\\\xFD.tif"), kBadFileReason },
    };
    for (const auto& failure : failures) {
        const QStringList row = rowFor(rows, failure.shownPath);
        ASSERT_EQ(row.size(), 5) << "no row for " << failure.shownPath;
        EXPECT_EQ(row.at(3), "failed") << failure.shownPath;
        EXPECT_EQ(row.at(4), failure.reason) << failure.shownPath;
        EXPECT_NE(result.output.find("failed " + failure.shownPath + ": "), std::string::npos)
            << result.output;
    }
    // Four rows: good.tif, a\xFF.tif, the folder sub\xFE and the command-line file; inner.tif gets
    // none.
    EXPECT_EQ(rows.size(), 4) << "one row for each file and the folder";
    EXPECT_EQ(rowFor(rows, s.path("in/good.tif")).value(3), "saved");
    EXPECT_TRUE(exists(s.path("in/good-reduced.tif")));
    EXPECT_FALSE(exists(s.path("in/a\xFF-reduced.tif")));
    EXPECT_FALSE(exists(s.path("in/sub\xFE/inner-reduced.tif")));
    EXPECT_FALSE(exists(s.path("cli/b\\\xFD-reduced.tif")));
}

namespace {

// The lock a first run holds on its report, taken here by the test itself.
class HeldReport {
public:
    // Opens the report, creating it with O_CREAT if needed, and tries an exclusive flock without
    // blocking, so a lock that cannot be taken shows at once instead of hanging the test.
    explicit HeldReport(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        // m_locked stays false when open fails (m_fd below 0) or when another holder already has
        // the lock.
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    // Closing the descriptor releases the flock.
    ~HeldReport()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Not copyable: a copy would close the same descriptor a second time.
    HeldReport(const HeldReport&) = delete;
    HeldReport& operator=(const HeldReport&) = delete;
    bool locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

// label names the case in gtest output; content is written to the report before the lock is taken.
struct HeldReportCase {
    const char* label;
    std::string content; // the report as the first run left it so far
};

void PrintTo(const HeldReportCase& value, std::ostream* out)
{
    *out << value.label;
}

class BatchHeldReport : public testing::TestWithParam<HeldReportCase> { };

} // namespace

TEST_P(BatchHeldReport, ASecondRunExitsTwoAndTouchesNothing)
{
    Scratch s;
    s.tiff("in/a.tif", plainGrey());
    const std::string report = s.path("report.csv");
    // Empty content writes nothing, so HeldReport's O_CREAT makes an empty report, the state of a
    // first run that has not yet written its header.
    if (!GetParam().content.empty())
        s.text("report.csv", GetParam().content);
    const HeldReport first(report);
    // errno tells why the open or the flock failed when the lock could not be taken.
    ASSERT_TRUE(first.locked()) << std::strerror(errno);

    const ProcessResult second = runBatch({ "--report", report, s.path("in") });

    // The second run must stop with exit 2, leaving no report change, no output file and no run
    // folder under the temporary folder.
    EXPECT_EQ(second.exitCode, 2) << second.output;
    EXPECT_NE(second.output.find("velmora-batch: the report is in use by another run: " + report),
        std::string::npos)
        << second.output;
    // Byte-for-byte comparison with what was written, including the half-finished quoted row.
    EXPECT_EQ(contentOf(report), GetParam().content) << "the held report was changed";
    EXPECT_FALSE(exists(s.path("in/a-reduced.tif")));
    EXPECT_TRUE(filesStartingWith(s.temp(), "").empty()) << "a run folder was made";
}

// The second case ends inside an open quoted field, as a report cut off mid-row would.
INSTANTIATE_TEST_SUITE_P(Reports, BatchHeldReport,
    testing::Values(HeldReportCase { "just created by the first run, not even a header yet", "" },
        HeldReportCase { "with rows and a row cut short",
            "path,bytes_before,bytes_after,status,reason\n"
            "/x/done.tif,10,5,saved,\n"
            "\"/x/unfinished" }));

namespace {

// The callback takes only the first run's process id, so these values reach it and come back from
// it through globals.
std::string g_sharedReport;
ProcessResult g_secondRun;
bool g_firstRunHeld = false;

// Stops the first run once its report holds the header, runs a second one on the same report, and
// lets the first go on.
void runASecondOnTheSameReport(int firstPid)
{
    // Polls every 2 ms, for at most 60 seconds, until the report has content, which means the
    // first run holds its report and has written its header.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (contentOf(g_sharedReport).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ::kill(firstPid, SIGSTOP);
    // False if the deadline passed with an empty report; the test asserts on this before trusting
    // the second run's result.
    g_firstRunHeld = !contentOf(g_sharedReport).empty();
    // A PATH that does not exist: a second run that got past the lock would write a row for
    // /nonexistent-input, and the test looks for that row.
    g_secondRun = runBatch({ "--report", g_sharedReport, "/nonexistent-input" });
    ::kill(firstPid, SIGCONT);
}

} // namespace

TEST(BatchRunSafety, ARealSecondRunOnTheSameReportLeavesTheFirstRunsRows)
{
    Scratch s;
    s.tiff("in/a.tif", plainGrey());
    s.tiff("in/b.tif", plainGrey());
    g_sharedReport = s.path("report.csv");

    // runBatch calls runASecondOnTheSameReport with the first run's process id.
    const ProcessResult first
        = runBatch({ "--report", g_sharedReport, s.path("in") }, 120, runASecondOnTheSameReport);

    ASSERT_TRUE(g_firstRunHeld) << "the first run never wrote its report";
    EXPECT_EQ(g_secondRun.exitCode, 2) << g_secondRun.output;
    EXPECT_NE(g_secondRun.output.find("the report is in use by another run"), std::string::npos)
        << g_secondRun.output;
    EXPECT_EQ(first.exitCode, 0) << first.output;
    const QList<QStringList> rows = reportRows(g_sharedReport);
    // Exactly two rows, a.tif and b.tif: the second run added nothing, and the first run's rows
    // survived the pause.
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(rowFor(rows, s.path("in/a.tif")).value(3), "saved");
    EXPECT_EQ(rowFor(rows, s.path("in/b.tif")).value(3), "saved");
    EXPECT_TRUE(rowFor(rows, "/nonexistent-input").isEmpty()) << "the second run wrote into the report";
}

namespace {

// A small tmpfs mounted for one test and unmounted however the test ends.
class SmallTmpfs {
public:
    // mkdir's result is ignored, so a folder that already exists is used as it is.
    explicit SmallTmpfs(const std::string& folder)
        : m_folder(folder)
    {
        ::mkdir(folder.c_str(), 0755);
        // size=1M caps the tmpfs at 1 MiB; on failure the strerror text is kept for the skip
        // message.
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1M") == 0)
            m_mounted = true;
        else
            m_failure = std::strerror(errno);
    }
    ~SmallTmpfs()
    {
        // MNT_DETACH unmounts lazily, so the unmount goes through even while files on it are still
        // open.
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    // Not copyable, so only one object unmounts the folder.
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool mounted() const { return m_mounted; }
    const std::string& failure() const { return m_failure; }

private:
    std::string m_folder;
    bool m_mounted = false;
    std::string m_failure;
};

} // namespace

TEST(BatchRunSafety, AFullTemporaryFolderStopsTheStartWithTheSystemsReason)
{
    // Mounting needs root; other users skip instead of failing.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a 1 MiB tmpfs needs root";
    Scratch s;
    s.tiff("in/a.tif", plainGrey());
    const std::string small = s.path("small-tmp");
    const SmallTmpfs tmpfs(small);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << tmpfs.failure();
    ::setenv("TMPDIR", small.c_str(), 1); // Scratch puts the first one back
    // 64 KiB are left free: room for the run folder, not for the converter (several hundred KiB
    // when it links the system's libraries, several MiB when static).
    s.text("small-tmp/filler", std::string(960 << 10, 'f'));

    // After the 960 << 10 = 983040-byte filler, 1024 - 960 = 64 KiB of the 1 MiB remain when the
    // run starts.
    const ProcessResult result = runBatch({ s.path("in") });

    EXPECT_EQ(result.exitCode, 2) << result.output;
    // The message names a run folder inside the small TMPDIR, so the run folder was made there and
    // only the converter did not fit; the system's ENOSPC text follows it.
    EXPECT_NE(result.output.find("velmora-batch: Cannot write the converter into " + small + "/velmora-run-"),
        std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("No space left on device"), std::string::npos) << result.output;
    EXPECT_FALSE(exists(s.path("in/a-reduced.tif")));
    // The run folder made before the failure must be removed on the way out.
    EXPECT_TRUE(filesStartingWith(small, "velmora-run-").empty()) << "the run folder was left behind";
}

TEST(BatchRunSafety, ATemporaryFolderThatCannotHoldTheRunFolderIsNamedWithTheReason)
{
    Scratch s;
    s.tiff("in/a.tif", plainGrey());
    // A regular file used as TMPDIR, so creating a folder inside it fails with ENOTDIR, reported
    // as "Not a directory".
    s.text("not-a-folder", "x");
    ::setenv("TMPDIR", s.path("not-a-folder").c_str(), 1); // Scratch puts the first one back

    const ProcessResult result = runBatch({ s.path("in") });

    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_NE(result.output.find("velmora-batch: Cannot create the run folder in " + s.path("not-a-folder")
                  + ": Not a directory"),
        std::string::npos)
        << result.output;
    EXPECT_FALSE(exists(s.path("in/a-reduced.tif")));
}

namespace {

// One name under test: raw is the bytes on disk, and shown is how the terminal must show them,
// each control byte written as \xHH.
struct ControlName {
    const char* label;
    std::string raw; // the file's name
    std::string shown; // as every line on the terminal shows it
    bool reduced; // a valid name is reduced; one that is not UTF-8 fails
};

// The line-break case would forge an extra "[9] saved" progress line if the break reached the
// terminal; the last case also holds 0xFF, so it fails on UTF-8 while its control byte is still
// escaped.
const ControlName kControlNames[] = {
    { "escape sequences: title and clear screen", "t\x1b]0;owned\x07\x1b[2J.tif",
        "t\\x1B]0;owned\\x07\\x1B[2J.tif", true },
    { "line break forging a progress line", "a\n[9] saved b.tif", "a\\x0A[9] saved b.tif", true },
    { "carriage return", "c\r.tif", "c\\x0D.tif", true },
    { "tab", "d\t.tif", "d\\x09.tif", true },
    { "delete", "e\x7f.tif", "e\\x7F.tif", true },
    { "backslash beside a control is doubled", "g\\\x1b.tif", "g\\\\\\x1B.tif", true },
    { "control beside a byte that is not UTF-8", "f\x1b\xff.tif", "f\\x1B\\xFF.tif", false },
};

// Control characters other than the line ends of the program's own lines.
bool holdsControls(const std::string& text)
{
    // Flags any byte below 0x20 other than '\n', and 0x7F; a tab (0x09) counts, a line end does
    // not.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F)
            return true;
    }
    return false;
}

// Lines that begin as a progress line does.
size_t progressLines(const std::string& output)
{
    std::istringstream lines(output);
    size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.rfind('[', 0) == 0 ? 1 : 0;
    return count;
}

} // namespace

// Names reach the terminal with their control characters as \xHH; the report keeps them exact.
TEST(BatchRunSafety, ControlCharactersInNamesNeverReachTheTerminal)
{
    Scratch s;
    for (const ControlName& name : kControlNames) {
        s.tiff("in/staged.tif", plainGrey());
        renameToBytes(s.path("in/staged.tif"), s.path("in/" + name.raw));
    }
    const std::string report = s.path("report.csv");

    // Three runs over the same names: a dry run, a real run with one job and a report, and a run
    // whose --files0-from list does not exist and has an escape sequence in its own path.
    const ProcessResult dry = runBatch({ "--dry-run", s.path("in") });
    const ProcessResult run = runBatch({ "--jobs", "1", "--report", report, s.path("in") });
    const ProcessResult missing = runBatch({ "--files0-from", s.path("in/\x1b[2Jlist"), s.path("in") });

    EXPECT_FALSE(holdsControls(dry.output)) << dry.output;
    EXPECT_FALSE(holdsControls(run.output)) << run.output;
    EXPECT_FALSE(holdsControls(missing.output)) << missing.output;
    // The missing list's path appears in the error with its ESC byte written as \x1B.
    EXPECT_NE(missing.output.find(s.path("in/\\x1B[2Jlist")), std::string::npos) << missing.output;
    // One progress line per name, seven in all including the failing one; a line break in a name
    // reaching the terminal would add an eighth line starting with "[".
    EXPECT_EQ(progressLines(run.output), std::size(kControlNames)) << run.output;
    const QList<QStringList> rows = reportRows(report);
    EXPECT_EQ(rows.size(), qsizetype(std::size(kControlNames)));
    for (const ControlName& name : kControlNames) {
        SCOPED_TRACE(name.label);
        const std::string shown = s.path("in/" + name.shown);
        // A name that is not UTF-8 appears in the report in its escaped form, so its row is found
        // by shown rather than raw.
        if (!name.reduced) {
            EXPECT_NE(run.output.find("failed " + shown + ": " + kBadFileReason), std::string::npos)
                << run.output;
            EXPECT_EQ(rowFor(rows, shown).value(3), "failed");
            continue;
        }
        // Strips ".tif" from the shown name to build the escaped "-reduced.tif" destination that
        // the dry run prints.
        const std::string stem = name.shown.substr(0, name.shown.size() - 4);
        EXPECT_NE(
            dry.output.find(shown + " -> " + s.path("in/" + stem + "-reduced.tif") + "\n"), std::string::npos)
            << dry.output;
        EXPECT_NE(run.output.find("saved " + shown + " ("), std::string::npos) << run.output;
        // Valid names are written to the report with their raw bytes, even where the terminal
        // escaped them.
        EXPECT_EQ(rowFor(rows, s.path("in/" + name.raw)).value(3), "saved") << "the report names it exactly";
        EXPECT_TRUE(exists(s.path("in/" + name.raw.substr(0, name.raw.size() - 4) + "-reduced.tif")));
    }
}
