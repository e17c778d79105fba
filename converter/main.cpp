/*
 * Entry point: parses the fixed command line and prints usage with ExitUsage when it does not
 * match; otherwise runs the conversion, reports its notices on standard error and method 9's
 * encodings on standard output. A Failure exits with its own status, while out-of-memory and any
 * other standard exception exit with ExitFailed.
 */
#include "common/Diagnostics.h"
#include "common/Failure.h"
#include "common/MemoryTuning.h"
#include "pipeline/CommandLine.h"
#include "pipeline/Converter.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

// Method 9's one line on standard output: "encodings: G4, G4, LZW+predictor".
void printEncodings(const std::vector<std::string>& encodings)
{
    // With no encodings, nothing is printed, not even the prefix.
    if (encodings.empty())
        return;
    std::string line = "encodings:";
    for (size_t page = 0; page < encodings.size(); ++page)
        line += (page ? ", " : " ") + encodings[page];
    std::printf("%s\n", line.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const auto request = nconvert::parseCommandLine(argc, argv);
    if (!request) {
        std::fputs(nconvert::usageText(), stderr);
        return nconvert::ExitUsage;
    }
    // These run only after the command line is accepted and before any conversion starts.
    nconvert::silenceGlobalLibtiffHandlers();
    nconvert::tuneAllocator();
    try {
        const nconvert::Conversion conversion = nconvert::convert(*request);
        for (const std::string& notice : conversion.notices)
            std::fprintf(stderr, "notice: %s\n", notice.c_str());
        printEncodings(conversion.encodings);
        return nconvert::ExitOk;
    } catch (const nconvert::Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return failure.status();
    } catch (const std::bad_alloc&) {
        std::fputs("out of memory\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "internal error: %s\n", error.what());
    }
    return nconvert::ExitFailed;
}
