/*
 * Test helpers for running the batch program against real files. Scratch makes a fresh temporary
 * tree and points TMPDIR at its tmp subfolder; when destroyed, it removes the tree and restores
 * the starting TMPDIR. It writes TIFF fixtures and text files, creating parent folders as needed.
 * runBatch and runBatchFed launch the program named by an environment variable with the given
 * arguments, and the remaining functions read its CSV report, inspect files and build fixture
 * recipes.
 */
#include "BatchKit.h"

#include "Oracles.h"
#include "batch/CsvText.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <tiffio.h>

namespace fs = std::filesystem;

namespace batch_test {

namespace {

// The temporary folder the test started with (Scratch points TMPDIR elsewhere).
const std::string& startTemp()
{
    // Computed once, on the first call, which the first Scratch makes before it changes TMPDIR, so
    // later calls keep returning the original folder.
    static const std::string folder = fs::temp_directory_path().string();
    return folder;
}

} // namespace

Scratch::Scratch()
{
    std::string pattern = startTemp() + "/velmora-batch-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder, so pattern
    // then holds the real path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    m_root = pattern;
    // The program under test looks for its run folder under TMPDIR, so TMPDIR points into this
    // tree's tmp subfolder.
    fs::create_directories(temp());
    ::setenv("TMPDIR", temp().c_str(), 1);
}

Scratch::~Scratch()
{
    std::error_code ignored;
    // Removal errors are ignored so the destructor never throws; TMPDIR then goes back to the
    // folder the test began with.
    fs::remove_all(m_root, ignored);
    ::setenv("TMPDIR", startTemp().c_str(), 1);
}

std::string Scratch::path(const std::string& relative) const
{
    return m_root + "/" + relative;
}

void Scratch::tiff(const std::string& relative, const FixtureRecipe& recipe) const
{
    const std::string target = path(relative);
    fs::create_directories(fs::path(target).parent_path());
    std::string error;
    // A failed write throws, so a test stops at setup instead of running against a missing
    // fixture.
    if (!nconvert_test::writeFixture(target, recipe, &error))
        throw std::runtime_error("cannot write " + target + ": " + error);
}

void Scratch::text(const std::string& relative, const std::string& content) const
{
    const std::string target = path(relative);
    fs::create_directories(fs::path(target).parent_path());
    std::ofstream(target, std::ios::binary) << content;
}

std::string batchProgram()
{
    const char* program = std::getenv("VELMORA_BATCH_BINARY");
    // Without the environment variable, the bare program name is used.
    return program ? program : "velmora-batch";
}

ProcessResult runBatch(
    const std::vector<std::string>& arguments, int timeoutSeconds, void (*afterStart)(int pid))
{
    std::vector<std::string> argv { batchProgram() };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // argv[0] is the program, followed by the caller's arguments unchanged.
    return nconvert_test::runProcess(argv, timeoutSeconds, afterStart);
}

ProcessResult runBatchFed(const std::vector<std::string>& arguments, const std::string& inputPath)
{
    std::vector<std::string> argv { batchProgram() };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Fed runs always use a 120-second timeout and no start callback.
    return nconvert_test::runProcess(argv, 120, nullptr, inputPath);
}

QList<QStringList> reportRows(const std::string& reportPath)
{
    QFile file(QString::fromStdString(reportPath));
    // A missing or unreadable report gives no rows rather than an error, so callers see a count of
    // zero.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> records = CsvText::parse(file.readAll());
    // The first record is the header line; it is dropped so each remaining row is one file.
    if (!records.isEmpty())
        records.removeFirst();
    return records;
}

QStringList rowFor(const QList<QStringList>& rows, const std::string& path)
{
    // Matches the first column exactly against the given path; the first matching row wins.
    for (const QStringList& row : rows)
        if (!row.isEmpty() && row.first() == QString::fromStdString(path))
            return row;
    return {};
}

bool exists(const std::string& path)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling symlink still counts as existing; an
    // error gives false.
    return fs::exists(fs::symlink_status(path, error));
}

long long sizeOf(const std::string& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    // -1 marks a missing path or any other error, such as a folder.
    return error ? -1 : static_cast<long long>(size);
}

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields an empty string.
    text << in.rdbuf();
    return text.str();
}

std::string fingerprint(const std::string& folder)
{
    std::vector<std::string> lines;
    std::error_code error;
    // Iteration stops at the first error, keeping what was collected so far.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error)) {
        struct stat info { };
        ::lstat(it->path().c_str(), &info);
        lines.push_back(it->path().string() + " " + std::to_string(info.st_size) + " "
            + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec));
    }
    // Sorted so that directory iteration order does not affect comparisons between fingerprints.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::end(it);
         it.increment(error))
        if (it->path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(it->path().string());
    return found;
}

std::string pixelDifference(const std::string& a, const std::string& b)
{
    return nconvert_test::imageMagickDifference(a, b, 0);
}

FixtureRecipe plainGrey(uint32_t width)
{
    FixtureRecipe recipe;
    recipe.width = width;
    recipe.descriptiveTags = false;
    return recipe;
}

FixtureRecipe alreadyCompressed()
{
    FixtureRecipe recipe = plainGrey();
    // Deflate with the horizontal predictor stores the grey image compressed, so any uncompressed
    // output comes out larger.
    recipe.compression = COMPRESSION_ADOBE_DEFLATE;
    recipe.predictor = PREDICTOR_HORIZONTAL;
    return recipe;
}

} // namespace batch_test
