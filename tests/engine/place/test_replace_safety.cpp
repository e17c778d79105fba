// Replacing an original on real folders: what the file was is kept, or it is not replaced.
// Read back with the system's own tools (stat, getfacl, getfattr).
#include "engine/place/OutcomeWords.h"
#include "engine/place/PlacePlan.h"
#include "engine/place/PlaceStep.h"
#include "engine/run/Reduction.h"
#include "fs/FileWorkWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The user and group ids that asNobody's child takes and that the tests give files to; the stat
// check expects them to print as nobody and nogroup.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Encodes a path the way the file system stores names, for system calls and shell commands.
std::string local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// A failing ASSERT here returns only from this helper; the calling test goes on, although it is
// already marked as failed.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << local(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as "<missing>", so a comparison with the expected bytes fails
// and shows why.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What a command prints; the command's own failure shows as its text.
std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, got);
        if (::pclose(pipe) != 0)
            text += "<exit status not 0>";
    }
    return text;
}

// command -v exits non-zero when any name is missing, and its output goes to /dev/null, so the
// text stays empty when all five tools are found.
bool toolsPresent()
{
    return output("command -v stat getfacl getfattr setfacl setfattr >/dev/null").empty();
}

// Single quotes keep a path with spaces, such as "second name.tif", as one shell argument.
std::string quoted(const QString& path)
{
    std::string text(1, '\'');
    text.append(local(path));
    text.push_back('\'');
    return text;
}

// Gives owner:group, the octal mode and the link count from stat, then the ACL entries, then every
// extended attribute; tail drops the first line of getfattr's output, the one naming the file.
std::string attributesOf(const QString& path)
{
    const std::string quoted = ::quoted(path);
    return output("stat -c '%U:%G %a %h' " + quoted)
        + output("getfacl --omit-header --absolute-names " + quoted)
        + output("getfattr --absolute-names -d -m - " + quoted + " | tail -n +2");
}

// A reduced file for `input` in the run folder, and its row as a run records it.
struct Reduced {
    QTemporaryDir temp;
    QString input;
    ResultRow row;

    // The identity is recorded here, so a test that changes the input's owner, mode, links or
    // times must retake it before saving, as the later tests do.
    explicit Reduced(const QByteArray& original = "original bytes, quite a few of them")
    {
        input = temp.filePath(QStringLiteral("in/scan.tif"));
        QDir().mkpath(temp.filePath(QStringLiteral("in")));
        QDir().mkpath(temp.filePath(QStringLiteral("run")));
        writeBytes(input, original);
        row.inputPath = input;
        row.reducedPath = temp.filePath(QStringLiteral("run/pelorn1.tif"));
        writeBytes(row.reducedPath, "reduced");
        row.state = RowState::Reduced;
        row.inputIdentity = FileIdentity::of(input);
    }
    QString at(const QString& relative) const { return temp.filePath(relative); }

    // The input is its own destination under the default policy, so the plan replaces the
    // original.
    PlaceOutcome replace(bool keepTimes = false) const
    {
        PlannedSave item = planOne(row, input, PlacementPolicy());
        item.keepTimes = keepTimes;
        return carryOut(item);
    }
    // root, when given, is the folder below which the save refuses to pass through symbolic links,
    // as the linked-folder test shows.
    PlaceOutcome saveTo(const QString& destination, const QString& root = QString()) const
    {
        PlacementPolicy policy;
        policy.mayReplaceOriginals = false;
        PlannedSave item = planOne(row, destination, policy);
        item.root = root;
        return carryOut(item);
    }
};

// lstat gives the link's own inode rather than its target's; a failed call leaves the struct
// zeroed, so 0 comes back.
ino_t inodeOf(const QString& path)
{
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

// Runs `work` in a child process as nobody:nogroup; its outcome's status and reason come back.
std::pair<int, std::string> asNobody(const std::function<PlaceOutcome()>& work)
{
    // The pipe carries "status reason" from the child to the parent; the parent reads until end of
    // file, which comes once the child exits, because the parent closes its own write end first.
    int channel[2];
    if (::pipe(channel) != 0)
        return { -1, "no pipe" };
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // Groups are dropped first and the user id is changed last, because once the process is
        // nobody it may no longer change its groups. If any step fails, the child exits with 3 and
        // writes nothing.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNoGroup, kNoGroup, kNoGroup) != 0
            || ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(3);
        const PlaceOutcome outcome = work();
        const QByteArray text
            = QByteArray::number(int(outcome.status)) + ' ' + OutcomeWords::reasonText(outcome).toUtf8();
        (void)!::write(channel[1], text.constData(), size_t(text.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The number before the first space is the status; the rest, spaces and all, is the reason
    // text. A child that wrote nothing leaves no space to find.
    const size_t space = text.find(' ');
    if (space == std::string::npos)
        return { -1, "the child ended without an outcome" };
    return { std::stoi(text.substr(0, space)), text.substr(space + 1) };
}

// Runs `work` in a child process that stops at the save's step `step` and is killed there with
// SIGKILL; false when the child never reached the step.
bool killedAtStep(const char* step, const std::function<void()>& work)
{
    // When the hook sees the step, the child writes one byte and pauses for good, so the save
    // stops there; if the step never comes, the child exits, its write end closes, and the
    // parent's read returns 0.
    int channel[2];
    if (::pipe(channel) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        FileWorkWatch::onEachStep([step, signal = channel[1]](const char* what) {
            if (std::strcmp(what, step) != 0)
                return;
            (void)!::write(signal, "s", 1);
            for (;;)
                ::pause();
        });
        work();
        ::_exit(0);
    }
    ::close(channel[1]);
    char got = 0;
    const bool reached = ::read(channel[0], &got, 1) == 1;
    ::close(channel[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return reached;
}

// The names in the folder, hidden ones too, sorted and joined by " | ".
std::string entriesOf(const QString& folder)
{
    // QDir sorts the entries by name by default, so the joined text has a fixed order.
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(QStringLiteral(" | "))
        .toStdString();
}

// Calls `act` once, at the save's step `step`, while it lives.
class AtStep {
public:
    // The hook holds this pointer, so an AtStep must stay where it is, which is why copies are
    // deleted; exchange lets act run only the first time the step comes.
    AtStep(const char* step, std::function<void()> act)
    {
        FileWorkWatch::onEachStep([this, step, act = std::move(act)](const char* what) {
            if (std::strcmp(what, step) == 0 && !m_reached.exchange(true))
                act();
        });
    }
    // Clearing the hook keeps later saves in this process from calling into a destroyed AtStep.
    ~AtStep() { FileWorkWatch::onEachStep({}); }
    AtStep(const AtStep&) = delete;
    AtStep& operator=(const AtStep&) = delete;
    bool reached() const { return m_reached; }

private:
    std::atomic<bool> m_reached { false };
};

} // namespace

TEST(ReplaceSafety, OwnerGroupModeAclAndAttributesAreCarriedOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to nobody:nogroup needs root";
    if (!toolsPresent())
        GTEST_SKIP() << "stat, getfacl, getfattr, setfacl or setfattr is missing (packages acl, attr)";
    Reduced f;
    const std::string quoted = ::quoted(f.input);
    // The input gets another owner, mode 2640 with the set-group-id bit, two ACL entries, and
    // attributes in the user, security and trusted name spaces.
    ASSERT_EQ(::chown(QFile::encodeName(f.input).constData(), kNobody, kNoGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.input).constData(), 02640), 0);
    ASSERT_EQ(output("setfacl -m u:daemon:r,g:adm:rw " + quoted), "");
    ASSERT_EQ(output("setfattr -n user.archive.box -v 'B 17' " + quoted), "");
    ASSERT_EQ(output("setfattr -n security.velmora.test -v audited " + quoted), "");
    ASSERT_EQ(output("setfattr -n trusted.velmora.test -v kept " + quoted), "");
    // Retaken after the owner, mode and attributes changed, since a changed mode alone makes the
    // save refuse, as the changed-input test shows.
    f.row.inputIdentity = FileIdentity::of(f.input);
    const std::string before = attributesOf(f.input);
    ASSERT_NE(before.find("nobody:nogroup 2660"), std::string::npos)
        << before; // the ACL mask shows as group bits
    ASSERT_NE(before.find("user:daemon:r--"), std::string::npos) << before;
    ASSERT_NE(before.find("user.archive.box"), std::string::npos) << before;
    const ino_t oldInode = inodeOf(f.input);

    const PlaceOutcome outcome = f.replace();

    ASSERT_EQ(outcome.status, PlaceStatus::Replaced) << OutcomeWords::reasonText(outcome).toStdString();
    EXPECT_EQ(readBytes(f.input), QByteArray("reduced"));
    // A new inode shows that the reduced bytes came in as a new file in place of the old one, yet
    // every attribute matches.
    EXPECT_NE(inodeOf(f.input), oldInode);
    EXPECT_EQ(attributesOf(f.input), before);
}

TEST(ReplaceSafety, AnOwnerThatCannotBeGivenKeepsTheOriginal)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file owned by another user than the saving one needs root to set up";
    Reduced f;
    // The folder lets nobody write; the original stays root's, readable by all.
    ASSERT_EQ(::chmod(QFile::encodeName(f.at("in")).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.at("run")).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.temp.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.input).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.row.reducedPath).constData(), 0644), 0);
    f.row.inputIdentity = FileIdentity::of(f.input);
    const ino_t oldInode = inodeOf(f.input);

    const auto [status, reason] = asNobody([&f] { return f.replace(); });

    EXPECT_EQ(status, int(PlaceStatus::Failed)) << reason;
    EXPECT_EQ(reason, "not replaced: cannot keep its owner and group (operation not permitted)");
    EXPECT_EQ(readBytes(f.input), QByteArray("original bytes, quite a few of them"));
    EXPECT_EQ(inodeOf(f.input), oldInode);
    // Only the original is left in the folder: the save's temporary file went away with the
    // failure.
    EXPECT_EQ(QDir(f.at("in")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("scan.tif") })
        << "a temporary file was left";
}

TEST(ReplaceSafety, AFileWithOtherNamesIsNotReplaced)
{
    Reduced f;
    const QString second = f.at("in/second name.tif");
    // A second hard link beside the input gives it a link count of 2, and the identity is retaken
    // after it.
    ASSERT_EQ(::link(QFile::encodeName(f.input).constData(), QFile::encodeName(second).constData()), 0);
    f.row.inputIdentity = FileIdentity::of(f.input);

    const PlaceOutcome outcome = f.replace();

    EXPECT_EQ(outcome.status, PlaceStatus::Skipped);
    EXPECT_EQ(OutcomeWords::reasonText(outcome), QStringLiteral("has 1 other name (a hard link)"));
    // Both names still share one inode, and that inode still holds the original bytes.
    EXPECT_EQ(inodeOf(f.input), inodeOf(second));
    EXPECT_EQ(readBytes(second), QByteArray("original bytes, quite a few of them"));
}

TEST(ReplaceSafety, ALinkToAFileIsReducedButItsTargetIsNeverReplaced)
{
    Reduced f;
    const QString outside = f.at("elsewhere/target.tif");
    QDir().mkpath(f.at("elsewhere"));
    // The real file moves to elsewhere, and a symbolic link to it takes the input's name.
    ASSERT_TRUE(QFile::rename(f.input, outside));
    ASSERT_TRUE(QFile::link(outside, f.input));
    f.row.inputIdentity = FileIdentity::of(f.input);

    const PlaceOutcome outcome = f.replace();

    EXPECT_EQ(outcome.status, PlaceStatus::Skipped);
    EXPECT_EQ(OutcomeWords::reasonText(outcome),
        QStringLiteral("a symbolic link; the file it points to was not replaced"));
    EXPECT_EQ(QFileInfo(f.input).symLinkTarget(), outside);
    EXPECT_EQ(readBytes(outside), QByteArray("original bytes, quite a few of them"));
}

// Every save of a row checks the input against what its converter read, just before the rename.
TEST(ReplaceSafety, AnInputChangedSinceItWasReducedIsKept)
{
    struct Case {
        const char* name;
        std::function<void(const QString& input)> change;
    };
    // Each change comes after the identity is recorded and is tried once with a replace and once
    // with a save beside the input; the first change keeps the size, and the last keeps the bytes.
    const Case cases[] = {
        { "rewritten in place, same size",
            [](const QString& input) { writeBytes(input, "ORIGINAL BYTES, QUITE A FEW OF THEM"); } },
        { "grown",
            [](const QString& input) {
                writeBytes(input, "original bytes, quite a few of them, and more");
            } },
        { "replaced by another file",
            [](const QString& input) {
                // A new file renamed over the input gives the name another inode with other
                // contents.
                writeBytes(input + ".new", "a new scan");
                QFile::remove(input);
                QFile::rename(input + ".new", input);
            } },
        { "mode changed", [](const QString& input) { ::chmod(QFile::encodeName(input).constData(), 0600); } },
    };
    for (const Case& change : cases) {
        for (const bool replace : { true, false }) {
            SCOPED_TRACE(std::string(change.name) + (replace ? ", replace" : ", beside"));
            Reduced f;
            // Times on disk have a coarse grain on some file systems: the change must show in them.
            const timespec past[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
            ::utimensat(AT_FDCWD, QFile::encodeName(f.input).constData(), past, 0);
            // The fixed past time, 1000000000 seconds after the epoch, is what the identity
            // records, so a change made now leaves a different time.
            f.row.inputIdentity = FileIdentity::of(f.input);
            change.change(f.input);
            const QByteArray changed = readBytes(f.input);
            const QString beside = f.at("in/scan-reduced.tif");

            const PlaceOutcome outcome = replace ? f.replace() : f.saveTo(beside);

            EXPECT_EQ(outcome.status, PlaceStatus::Failed);
            EXPECT_EQ(OutcomeWords::reasonText(outcome), QStringLiteral("changed since it was reduced"));
            EXPECT_EQ(readBytes(f.input), changed);
            // Neither path writes a result, so the beside file never appears.
            EXPECT_FALSE(QFileInfo::exists(beside));
        }
    }
}

TEST(ReplaceSafety, NothingIsWrittenThroughALinkedFolderBelowTheRoot)
{
    Reduced f;
    QDir().mkpath(f.at("out"));
    QDir().mkpath(f.at("outside"));
    // out/2019 is a symbolic link to a folder outside out, while out/2020 does not exist yet and
    // has to be made.
    ASSERT_TRUE(QFile::link(f.at("outside"), f.at("out/2019")));

    const PlaceOutcome linked = f.saveTo(f.at("out/2019/scans/scan.tif"), f.at("out"));
    const PlaceOutcome made = f.saveTo(f.at("out/2020/scans/scan.tif"), f.at("out"));

    EXPECT_EQ(linked.status, PlaceStatus::Failed);
    EXPECT_EQ(OutcomeWords::reasonText(linked),
        f.at("out/2019") + QStringLiteral(" is a symbolic link; nothing is written through it"));
    // Nothing was created through the link, not even the scans folder.
    EXPECT_TRUE(QDir(f.at("outside")).isEmpty());
    EXPECT_EQ(made.status, PlaceStatus::Saved) << OutcomeWords::reasonText(made).toStdString();
    EXPECT_EQ(readBytes(f.at("out/2020/scans/scan.tif")), QByteArray("reduced"));
}

TEST(ReplaceSafety, KeepTimesGivesTheOriginalsTimesOnlyWhenAsked)
{
    for (const bool keep : { true, false }) {
        SCOPED_TRACE(keep ? "kept" : "new");
        Reduced f;
        // The first entry of a utimensat pair is the access time and the second is the
        // modification time, here 1000000000.000000500 and 1100000000.000000700.
        const timespec old[2] = { { 1000000000, 500 }, { 1100000000, 700 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(f.input).constData(), old, 0), 0);
        f.row.inputIdentity = FileIdentity::of(f.input);

        ASSERT_EQ(f.replace(keep).status, PlaceStatus::Replaced);

        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(f.input).constData(), &info), 0);
        if (keep) {
            EXPECT_EQ(info.st_mtim.tv_sec, 1100000000);
            EXPECT_EQ(info.st_mtim.tv_nsec, 700);
            EXPECT_EQ(info.st_atim.tv_sec, 1000000000);
        } else {
            // Without keepTimes, the new file's modification time is the time of the save, later
            // than 1600000000 seconds.
            EXPECT_GT(info.st_mtim.tv_sec, 1600000000);
        }
    }
}

// The whole path: a run whose stand-in converter waits while the original is
// rewritten; the save that follows keeps the new content.
TEST(ReplaceSafety, AnOriginalRewrittenDuringASlowConversionIsNotReplaced)
{
    // QCoreApplication keeps a reference to argc, so argc and argv are locals that outlive app
    // here.
    int argc = 1;
    char name[] = "test";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    Reduced f;
    const QString started = f.at("started");
    const QString release = f.at("release");
    Reduction reduction;
    // The script marks its start with a file, waits for the release file, and then writes "small"
    // to its seventh argument.
    reduction.deployConverter(f.temp.path(),
        "#!/bin/sh\ntouch '" + QFile::encodeName(started) + "'\nwhile [ ! -e '" + QFile::encodeName(release)
            + "' ]; do sleep 0.02; done\nprintf small > \"$7\"\n");
    bool finished = false;
    QObject::connect(&reduction, &Reduction::finished, [&finished] { finished = true; });
    reduction.start({ f.input }, 5);
    QElapsedTimer waited;
    waited.start();
    // Events are processed in slices of up to 20 ms, for up to 20 s, until the script has started.
    while (!QFileInfo::exists(started) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(QFileInfo::exists(started));
    // The input changes after the run began and before the script writes its result.
    writeBytes(f.input, "the new content, written while the converter ran");
    writeBytes(release, "go");
    // The same timer goes on, so the run has until 40 s after the start in all.
    while (!finished && waited.elapsed() < 40000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(finished);
    const ResultRow row = reduction.rows().first();
    // The conversion itself succeeds; only the save afterwards notices the change.
    ASSERT_EQ(row.state, RowState::Reduced);

    const PlaceOutcome outcome = carryOut(planOne(row, f.input, PlacementPolicy()));

    EXPECT_EQ(outcome.status, PlaceStatus::Failed);
    EXPECT_EQ(OutcomeWords::reasonText(outcome), QStringLiteral("changed since it was reduced"));
    EXPECT_EQ(readBytes(f.input), QByteArray("the new content, written while the converter ran"));
}

// A save killed while its data is written leaves no temporary file at the user's path.
TEST(ReplaceSafety, ASaveKilledWhileWritingLeavesNoTemporaryFile)
{
    for (const bool replace : { true, false }) {
        SCOPED_TRACE(replace ? "replace" : "beside");
        Reduced f;

        // The child stops at the step named "writeFileSafely:filled" and is killed there with
        // SIGKILL, so none of the save's own cleanup runs.
        const bool killed = killedAtStep("writeFileSafely:filled",
            [&f, replace] { replace ? f.replace() : f.saveTo(f.at("in/scan-reduced.tif")); });

        ASSERT_TRUE(killed) << "the save never reached the point where its data is written";
        // Only the original is left in the input folder, both when replacing and when saving
        // beside it.
        EXPECT_EQ(entriesOf(f.at("in")), "scan.tif");
        EXPECT_EQ(readBytes(f.input), QByteArray("original bytes, quite a few of them"));
    }
}

// The first save into a folder removes temporary files that died with their run; a live run's
// file (its lock held) and other names stay.
TEST(ReplaceSafety, AFolderIsClearedOfDeadSavesTemporaryFilesButNotOfLiveOnes)
{
    Reduced f;
    // Three names with the save's prefix: one unlocked, one locked below, and one whose content
    // says it is not a name a save gives.
    writeBytes(f.at("in/.velmora-save-0dead7"), "a reduced file whose run was killed");
    writeBytes(f.at("in/.velmora-save-1live8"), "a reduced file being written by a running save");
    writeBytes(f.at("in/.velmora-save-notes.txt"), "not a name a save gives");
    const int live = ::open(QFile::encodeName(f.at("in/.velmora-save-1live8")).constData(), O_RDONLY);
    ASSERT_GE(live, 0);
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking; this descriptor keeps
    // the lock through the replace, and closing it releases the lock.
    ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);
    f.row.inputIdentity = FileIdentity::of(f.input);

    const PlaceOutcome outcome = f.replace();
    ::close(live);

    EXPECT_EQ(outcome.status, PlaceStatus::Replaced) << OutcomeWords::reasonText(outcome).toStdString();
    // Only the unlocked file is gone; the locked one and the other name stay beside the replaced
    // original.
    EXPECT_EQ(entriesOf(f.at("in")), ".velmora-save-1live8 | .velmora-save-notes.txt | scan.tif");
}

// The kernel drops the set-group-id bit without an error when the saving user is not in the file's
// group (here: the group the folder gives its new files); the original is kept.
TEST(ReplaceSafety, ASetGroupIdBitTheKernelDropsKeepsTheOriginal)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of a group the saving user is not in needs root to set up";
    Reduced f;
    const QByteArray in = QFile::encodeName(f.at("in"));
    // The in folder belongs to root and has the set-group-id bit, so a file that nobody creates in
    // it gets group root.
    ASSERT_EQ(::chown(in.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(in.constData(), 02777), 0); // new files get group root, which nobody is not in
    ASSERT_EQ(::chmod(QFile::encodeName(f.at("run")).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.temp.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.row.reducedPath).constData(), 0644), 0);
    // The input belongs to nobody with group root and mode 2644, so nobody owns it but is not in
    // its group.
    ASSERT_EQ(::chown(QFile::encodeName(f.input).constData(), kNobody, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.input).constData(), 02644), 0);
    f.row.inputIdentity = FileIdentity::of(f.input);
    const ino_t oldInode = inodeOf(f.input);

    const auto [status, reason] = asNobody([&f] { return f.replace(); });

    EXPECT_EQ(status, int(PlaceStatus::Failed)) << reason;
    // The set-group-id bit that the kernel dropped is noticed, and the original stays.
    EXPECT_EQ(reason, "not replaced: cannot keep its permissions (set-group-id)");
    EXPECT_EQ(readBytes(f.input), QByteArray("original bytes, quite a few of them"));
    EXPECT_EQ(inodeOf(f.input), oldInode);
    EXPECT_EQ(entriesOf(f.at("in")), "scan.tif");
}

// An editor holding the original open appends to it in the last moment of the save, after every
// check before the rename: the original, with the edit, stays at its name.
TEST(ReplaceSafety, AnEditDuringTheRenameKeepsTheOriginal)
{
    Reduced f;
    // The times are set back so that the edit's new modification time differs from the recorded
    // one.
    const timespec past[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
    ::utimensat(AT_FDCWD, QFile::encodeName(f.input).constData(), past, 0);
    f.row.inputIdentity = FileIdentity::of(f.input);
    const ino_t oldInode = inodeOf(f.input);
    // The descriptor is opened before the save, as an editor's would be, so the append reaches the
    // old file whatever the save does to the name.
    const int editor = ::open(QFile::encodeName(f.input).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(editor, 0);
    // " and an edit" is 12 bytes; AtStep appends them once, at the step
    // "writeFileSafely:exchanged", and clears its hook when the test ends.
    const AtStep edit("writeFileSafely:exchanged", [editor] { (void)!::write(editor, " and an edit", 12); });

    const PlaceOutcome outcome = f.replace();
    ::close(editor);

    ASSERT_TRUE(edit.reached()) << "the save never stopped where the edit lands";
    EXPECT_EQ(outcome.status, PlaceStatus::Failed);
    EXPECT_EQ(OutcomeWords::reasonText(outcome), QStringLiteral("changed since it was reduced"));
    EXPECT_EQ(readBytes(f.input), QByteArray("original bytes, quite a few of them and an edit"));
    // The name still leads to the old inode, which now carries the edit.
    EXPECT_EQ(inodeOf(f.input), oldInode);
    EXPECT_EQ(entriesOf(f.at("in")), "scan.tif");
}
