/*
 * Compares the stored tag values of each input page with those of the output page at the same
 * place in its directory chain. Before that, it checks the output's tag value bytes against the
 * converter's bound. judged picks the tags to compare, sameValue compares one tag, and named lets
 * a change pass when a notice names its tag. A Failure while reading either file becomes the
 * finding, given as text.
 */
#include "MetadataJudge.h"

#include "common/DescriptiveTags.h"
#include "common/Failure.h"
#include "common/StoredValues.h"
#include "input/InputFile.h"
#include "input/TagValueBound.h"

#include <algorithm>

namespace fuzz {

namespace {

using nconvert::StoredValue;

bool judged(uint16_t tag, uint16_t type)
{
    using namespace nconvert;
    const auto in
        = [tag](const auto& tags) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); };
    // Private tags count whenever their type has a stored size; below 65000, only texts and
    // rationals on the copied lists count.
    if (tag >= 65000)
        return storedTypeSize(type) != 0;
    if (type == 2)
        return in(kCopiedTextTags);
    return isRationalType(type) && (in(kCopiedRationalTags) || in(kCopiedColourTags));
}

bool sameValue(const StoredValue& stored, const StoredValue& written)
{
    if (stored.type != written.type)
        return false;
    if (stored.type == 2) {
        // A stored text may gain one final NUL on output: stored bytes a, b match written a, b or
        // a, b, 0.
        std::vector<uint8_t> terminated = stored.bytes;
        terminated.push_back(0);
        return written.bytes == stored.bytes || written.bytes == terminated;
    }
    if (stored.count != written.count || stored.bytes.size() != written.bytes.size())
        return false;
    // Each rational holds two numbers, so twice `count` numbers are compared.
    const size_t numbers = nconvert::isRationalType(stored.type) ? stored.count * 2 : stored.count;
    for (size_t i = 0; i < numbers; ++i) {
        if (stored.number(i) != written.number(i))
            return false;
    }
    return true;
}

bool named(const std::vector<std::string>& notices, uint16_t tag)
{
    const std::string name = "tag " + std::to_string(tag);
    return std::any_of(notices.begin(), notices.end(), [&name](const std::string& line) {
        const size_t at = line.find(name);
        // The name must end the line or be followed by a space, so "tag 27" does not match a
        // notice about tag 270.
        return at != std::string::npos && (at + name.size() == line.size() || line[at + name.size()] == ' ');
    });
}

std::vector<uint64_t> pageOffsets(const nconvert::InputFile& file)
{
    std::vector<uint64_t> offsets;
    std::optional<uint64_t> offset = nconvert::nextDirectoryOffset(file.fd(), 0, file.format());
    // Stops at a zero or unreadable offset, at an offset already seen (a chain that loops back),
    // or after 1000 pages.
    while (offset && *offset != 0 && offsets.size() < 1000
        && std::find(offsets.begin(), offsets.end(), *offset) == offsets.end()) {
        offsets.push_back(*offset);
        offset = nconvert::nextDirectoryOffset(file.fd(), *offset, file.format());
    }
    return offsets;
}

} // namespace

std::optional<std::string> judgeMetadata(
    const std::string& inputPath, const std::string& outputPath, const std::vector<std::string>& notices)
{
    try {
        const nconvert::InputFile input(inputPath);
        const nconvert::InputFile output(outputPath);
        nconvert::checkTagValueBytes(output, nconvert::maxTagValueBytes());
        const std::vector<uint64_t> in = pageOffsets(input);
        const std::vector<uint64_t> out = pageOffsets(output);
        // Pages past the end of the shorter chain are not compared.
        for (size_t page = 0; page < in.size() && page < out.size(); ++page) {
            const auto stored = nconvert::readStoredValues(input.fd(), in[page], input.format(), judged);
            const auto written = nconvert::readStoredValues(output.fd(), out[page], output.format(), judged);
            for (const StoredValue& value : stored) {
                const auto match = std::find_if(written.begin(), written.end(),
                    [&value](const StoredValue& other) { return other.tag == value.tag; });
                if ((match == written.end() || !sameValue(value, *match)) && !named(notices, value.tag))
                    return "page " + std::to_string(page + 1) + ": tag " + std::to_string(value.tag)
                        + " changed without a notice";
            }
        }
    } catch (const nconvert::Failure& failure) {
        return std::string("the output's metadata: ") + failure.what();
    }
    return std::nullopt;
}

} // namespace fuzz
