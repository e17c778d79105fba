// An input that changes while the converter reads it yields no output: the file read must be the same
// (size, modification and change times) at the end as at the start, and its path must still name it.
#include "ProcessRunner.h"
#include "TiffFixtures.h"
#include "common/Failure.h"
#include "input/InputFile.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <tiffio.h>
#include <unistd.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

class InputChanges : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nconvert-changes-XXXXXX";
        m_folder = mkdtemp(pattern);
        m_input = m_folder + "/in.tif";
        FixtureRecipe recipe;
        recipe.descriptiveTags = false;
        ASSERT_TRUE(writeFixture(m_input, recipe));
        setTimesInThePast();
    }
    // Times far in the past: a change made within the clock's tick still shows as a new time.
    void setTimesInThePast()
    {
        const timespec past[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
        ASSERT_EQ(utimensat(AT_FDCWD, m_input.c_str(), past, 0), 0);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string m_folder;
    std::string m_input;
};

void overwriteOneByte(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const unsigned char byte = 0x5A;
    ASSERT_EQ(pwrite(fd, &byte, 1, off_t(fs::file_size(path) / 2)), 1); // in the image data
    ::close(fd);
}

void appendBytes(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "more", 4), 4);
    ::close(fd);
}

void renameAnotherOver(const std::string& path)
{
    fs::copy_file(path, path + ".new");
    fs::rename(path + ".new", path);
}

struct Change {
    const char* name;
    void (*apply)(const std::string& path);
};

TEST_F(InputChanges, AnUnchangedFileIsTheOneOpened)
{
    const nconvert::InputFile input(m_input);
    EXPECT_NO_THROW(input.checkUnchanged());
}

TEST_F(InputChanges, EveryKindOfChangeIsSeen)
{
    const Change changes[] = {
        { "rewritten in place", overwriteOneByte },
        { "grown", appendBytes },
        { "replaced by a rename", renameAnotherOver },
    };
    for (const Change& change : changes) {
        SetUp();
        const nconvert::InputFile input(m_input);
        change.apply(m_input);
        try {
            input.checkUnchanged();
            ADD_FAILURE() << change.name << ": not seen";
        } catch (const nconvert::Failure& failure) {
            EXPECT_STREQ(failure.what(), "the file changed while it was read") << change.name;
        }
        TearDown();
    }
}

// The converter, stopped while it reads a large input, finds the input rewritten when it goes on.
std::string g_input;
std::string g_output;
bool g_changedWhileRunning = false;

// The converter's temporary output beside the output: it exists once the input was opened and its
// pages read, until the finished file is renamed into place.
bool writesItsOutput(const std::string& folder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind(".nconvert-", 0) == 0)
            return true;
    }
    return false;
}

void changeWhileStopped(int pid)
{
    const std::string folder = fs::path(g_output).parent_path().string();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!writesItsOutput(folder) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (kill(pid, SIGSTOP) != 0)
        return;
    // Only a converter caught between reading its input's pages and finishing proves anything.
    g_changedWhileRunning = writesItsOutput(folder) && !fs::exists(g_output);
    overwriteOneByte(g_input);
    kill(pid, SIGCONT);
}

TEST_F(InputChanges, TheConverterWritesNothingForAFileChangedWhileItRead)
{
    FixtureRecipe large;
    large.width = 4000;
    large.height = 3000;
    large.samplesPerPixel = 3;
    large.photometric = PHOTOMETRIC_RGB;
    large.descriptiveTags = false;
    ASSERT_TRUE(writeFixture(m_input, large));
    setTimesInThePast();
    g_input = fs::canonical(m_input).string();
    g_output = m_folder + "/out.tif";
    const ProcessResult result
        = runProcess({ converterPath(), "-out", "tiff", "-multi", "-c", "4", "-o", g_output, m_input }, 120,
            changeWhileStopped);
    ASSERT_TRUE(g_changedWhileRunning) << "the converter was not caught while reading";
    EXPECT_NE(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("the file changed while it was read"), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(g_output));
}

} // namespace
