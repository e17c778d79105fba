#pragma once

#include "ProcessRunner.h"
#include "TiffFixtures.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// Real folders for velmora-batch runs: a throw-away tree with generated TIFFs,
// the program run as a process, and its report read back.
namespace batch_test {

using nconvert_test::FixtureRecipe;
using nconvert_test::ProcessResult;

// A fresh folder under the test's temporary folder; TMPDIR points into it, so
// the program's run folder is looked for there.
class Scratch {
public:
    Scratch();
    ~Scratch();
    std::string path(const std::string& relative) const;
    std::string root() const { return m_root; }
    std::string temp() const { return m_root + "/tmp"; }
    // Writes a generated TIFF (folders made as needed).
    void tiff(const std::string& relative, const FixtureRecipe& recipe = {}) const;
    void text(const std::string& relative, const std::string& content) const;

private:
    std::string m_root;
};

// The program under test, from VELMORA_BATCH_BINARY.
std::string batchProgram();
ProcessResult runBatch(const std::vector<std::string>& arguments, int timeoutSeconds = 120,
    void (*afterStart)(int pid) = nullptr);
// The same with the file `inputPath` as its standard input.
ProcessResult runBatchFed(const std::vector<std::string>& arguments, const std::string& inputPath);

// The report's rows after the header, each as path, bytes_before, bytes_after, status, reason.
QList<QStringList> reportRows(const std::string& reportPath);
// The row for `path`, or an empty list.
QStringList rowFor(const QList<QStringList>& rows, const std::string& path);

bool exists(const std::string& path);
long long sizeOf(const std::string& path);
std::string contentOf(const std::string& path);
// Every file and folder below `folder` with its size and modification time, one a line, sorted.
std::string fingerprint(const std::string& folder);
// Files below `folder` whose name starts with `prefix` (any depth).
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix);
// ImageMagick's count of differing pixels on the first page ("0" when equal).
std::string pixelDifference(const std::string& a, const std::string& b);

// A grey image that every lossless method makes smaller when stored uncompressed.
FixtureRecipe plainGrey(uint32_t width = 203);
// An image already stored compressed, so uncompressed output is larger.
FixtureRecipe alreadyCompressed();

} // namespace batch_test
