#include "common/Diagnostics.h"
#include "common/Failure.h"
#include "common/MemoryTuning.h"
#include "pipeline/CommandLine.h"
#include "pipeline/Converter.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

int main(int argc, char** argv)
{
    const auto request = nconvert::parseCommandLine(argc, argv);
    if (!request) {
        std::fputs(nconvert::usageText(), stderr);
        return nconvert::ExitUsage;
    }
    nconvert::silenceGlobalLibtiffHandlers();
    nconvert::tuneAllocator();
    try {
        for (const std::string& notice : nconvert::convert(*request))
            std::fprintf(stderr, "notice: %s\n", notice.c_str());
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
