#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fuzz {

// Judges the metadata of a conversion that succeeded, from the stored directories of both files:
//  - the output's pages hold no more tag values than the converter's bound;
//  - every copied text, resolution, white point, primaries and private tag (65000-65535) of each input
//    page comes out with its stored value (a text that lacked its final NUL may gain one), or one of
//    `notices` names it.
// Returns the finding, none when there is none.
std::optional<std::string> judgeMetadata(
    const std::string& inputPath, const std::string& outputPath, const std::vector<std::string>& notices);

} // namespace fuzz
