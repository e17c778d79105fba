#include "common/Diagnostics.h"
#include "common/Failure.h"
#include "pipeline/CommandLine.h"
#include "pipeline/Converter.h"

#include <cstdio>
#include <exception>
#include <malloc.h>
#include <new>

int main(int argc, char** argv)
{
    const auto request = nconvert::parseCommandLine(argc, argv);
    if (!request) {
        std::fputs(nconvert::usageText(), stderr);
        return nconvert::ExitUsage;
    }
    nconvert::silenceGlobalLibtiffHandlers();
    // Strip buffers come and go all the time; keep them in the heap instead of mapping fresh pages.
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc accepts
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // One arena for all threads: a strip's buffers freed by one thread are reused by the next strip on
    // another, so fresh pages (and their faults) are only taken for the peak, not once per thread.
    mallopt(M_ARENA_MAX, 1);
    try {
        nconvert::convert(*request);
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
