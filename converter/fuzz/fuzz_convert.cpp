// libFuzzer target for the read-and-convert path: the input bytes are a TIFF file (the first byte
// also picks the compression number), converted exactly as the program does, into a scratch folder.
#include "CommandLine.h"
#include "Converter.h"
#include "Diagnostics.h"
#include "Failure.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/nconvert-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    nconvert::silenceGlobalLibtiffHandlers();
    const std::string input = scratchFolder() + "/in.tif";
    const std::string output = scratchFolder() + "/out.tif";
    FILE* file = std::fopen(input.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    nconvert::Request request { data[0] % 9, output, input };
    try {
        nconvert::convert(request);
    } catch (const nconvert::Failure&) {
    }
    unlink(output.c_str());
    return 0;
}
