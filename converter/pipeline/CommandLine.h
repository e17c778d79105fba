#pragma once

#include <optional>
#include <string>

namespace nconvert {

struct Request {
    int method = 0; // 0..9, see Method.h
    std::string output;
    std::string input;
};

// Parses "-out tiff -multi -c N -o OUTPUT INPUT" (exactly this order); empty on -h or any other vector.
std::optional<Request> parseCommandLine(int argc, const char* const* argv);

const char* usageText();

} // namespace nconvert
