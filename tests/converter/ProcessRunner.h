#pragma once

#include <string>
#include <vector>

namespace nconvert_test {

struct ProcessResult {
    int exitCode = -1; // -1 when killed by a signal or by the time limit
    int signal = 0;
    bool timedOut = false;
    std::string output; // stdout and stderr together
};

// Runs `argv` (argv[0] is the program path) without a shell and collects its output; a process still
// running after `timeoutSeconds` is killed. `afterStart` may act on the running process's id. The
// standard input is the file `inputPath`, or /dev/null when it is empty.
ProcessResult runProcess(const std::vector<std::string>& argv, int timeoutSeconds = 60,
    void (*afterStart)(int pid) = nullptr, const std::string& inputPath = {});

// The converter under test, from the NCONVERT_BINARY environment variable.
std::string converterPath();

// Runs "nconvert -out tiff -multi -c <method> -o <output> <input>".
ProcessResult runConverter(int method, const std::string& output, const std::string& input);

} // namespace nconvert_test
