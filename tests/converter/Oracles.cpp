/*
 * Wraps command-line tools as test oracles, each run through runProcess. tiffinfo's text is parsed
 * into one key/value map per directory, and ImageMagick compare and libvips compare one page of
 * two files. Failures come back as an empty list, -1, an error text or false, never as exceptions.
 */
#include "Oracles.h"

#include "ProcessRunner.h"

#include <cstdlib>
#include <limits>
#include <sstream>

namespace nconvert_test {

namespace {

std::string trim(const std::string& text)
{
    // Empty or whitespace-only text gives an empty string.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Page 2 gives "[2]", the frame selector appended to each file name.
std::string pageSuffix(int page)
{
    // Built piece by piece: GCC 12 warns falsely (-Wrestrict) on "[" + std::string.
    std::string suffix(1, '[');
    suffix += std::to_string(page);
    suffix += ']';
    return suffix;
}

} // namespace

std::vector<TiffinfoPage> tiffinfoPages(const std::string& path)
{
    const ProcessResult result = runProcess({ "tiffinfo", path });
    std::vector<TiffinfoPage> pages;
    if (result.exitCode != 0)
        return pages;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        // Each "=== TIFF directory" header starts a new page; lines before the first header are
        // ignored.
        if (line.rfind("=== TIFF directory", 0) == 0) {
            pages.emplace_back();
            continue;
        }
        const auto colon = line.find(':');
        // Only lines indented by two spaces and containing a colon count. The key ends at the
        // first colon, so a value containing colons stays whole, and the multimap keeps repeated
        // keys.
        if (pages.empty() || colon == std::string::npos || line.rfind("  ", 0) != 0)
            continue;
        pages.back().emplace(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return pages;
}

std::string firstValue(const TiffinfoPage& page, const std::string& key)
{
    const auto found = page.find(key);
    return found == page.end() ? std::string() : found->second;
}

std::string imageMagickDifference(const std::string& a, const std::string& b, int page)
{
    const ProcessResult result = runProcess(
        { "compare", "-quiet", "-metric", "AE", a + pageSuffix(page), b + pageSuffix(page), "null:" });
    // The exit code is not checked, so an error message comes back as the text; stderr and stdout
    // arrive merged in output.
    return trim(result.output);
}

double imageMagickPsnr(const std::string& a, const std::string& b, int page)
{
    const ProcessResult result = runProcess(
        { "compare", "-quiet", "-metric", "PSNR", a + pageSuffix(page), b + pageSuffix(page), "null:" });
    const std::string text = trim(result.output);
    if (text == "inf")
        return std::numeric_limits<double>::infinity();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // When nothing parses, the result is -1, the negative value that marks an error.
    return end == text.c_str() ? -1.0 : value;
}

bool vipsSamplesEqual(const std::string& a, const std::string& b, int page, const std::string& scratchFolder)
{
    const std::string equal = scratchFolder + "/equal.v";
    const std::string suffix = "[page=" + std::to_string(page) + "]";
    // relational "equal" writes 255 where the samples match and 0 elsewhere, so a minimum of 255
    // means every sample matched.
    if (runProcess({ "vips", "relational", a + suffix, b + suffix, equal, "equal" }).exitCode != 0)
        return false;
    const ProcessResult minimum = runProcess({ "vips", "min", equal });
    return minimum.exitCode == 0 && std::strtod(minimum.output.c_str(), nullptr) == 255.0;
}

} // namespace nconvert_test
