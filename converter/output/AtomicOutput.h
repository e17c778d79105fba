#pragma once

#include <string>

namespace nconvert {

// The output file under a temporary name in the output's folder. It becomes the output only through
// commit(); destroying it uncommitted removes it, and so does SIGTERM, SIGINT, SIGHUP or SIGQUIT
// while it exists.
class AtomicOutput {
public:
    explicit AtomicOutput(const std::string& outputPath);
    ~AtomicOutput();
    AtomicOutput(const AtomicOutput&) = delete;
    AtomicOutput& operator=(const AtomicOutput&) = delete;

    int fd() const { return m_fd; }
    // Gives the file normal permissions and renames it to the output path.
    void commit();

private:
    void discard();

    std::string m_outputPath;
    std::string m_tempPath;
    int m_fd = -1;
};

} // namespace nconvert
