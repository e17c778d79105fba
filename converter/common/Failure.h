#pragma once

#include <stdexcept>
#include <string>

namespace nconvert {

// Exit statuses of the program.
enum ExitStatus : int {
    ExitOk = 0,
    ExitFailed = 1,
    ExitUsage = 2,
    ExitNotApplicable = 3,
};

// A reason why one file could not be converted; the message is the one line printed on stderr.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message, ExitStatus status = ExitFailed)
        : std::runtime_error(message)
        , m_status(status)
    {
    }
    ExitStatus status() const { return m_status; }

private:
    ExitStatus m_status;
};

} // namespace nconvert
