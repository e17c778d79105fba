/*
 * Accepts only the form "-out tiff -multi -c N -o OUTPUT INPUT" and turns it into a Request
 * holding the method and the two paths. Anything else gives nullopt, on which the caller prints
 * the usage text.
 */
#include "pipeline/CommandLine.h"

#include <cstring>

namespace nconvert {

namespace {

std::optional<int> parseMethod(const char* text)
{
    // Only a single digit is a method: "10", "" and "a" are all refused.
    if (std::strlen(text) != 1 || text[0] < '0' || text[0] > '9')
        return std::nullopt;
    return text[0] - '0';
}

} // namespace

std::optional<Request> parseCommandLine(int argc, const char* const* argv)
{
    // The program name plus eight words.
    if (argc != 9)
        return std::nullopt;
    const bool fixedWordsMatch = std::strcmp(argv[1], "-out") == 0 && std::strcmp(argv[2], "tiff") == 0
        && std::strcmp(argv[3], "-multi") == 0 && std::strcmp(argv[4], "-c") == 0
        && std::strcmp(argv[6], "-o") == 0;
    if (!fixedWordsMatch)
        return std::nullopt;
    const auto method = parseMethod(argv[5]);
    // An empty output or input path is refused.
    if (!method || argv[7][0] == '\0' || argv[8][0] == '\0')
        return std::nullopt;
    // The paths are passed in the order they appear: OUTPUT, then INPUT.
    return Request { *method, argv[7], argv[8] };
}

const char* usageText()
{
    return "usage: nconvert -out tiff -multi -c N -o OUTPUT INPUT\n"
           "  Writes every page of the TIFF file INPUT to the TIFF file OUTPUT with compression N:\n"
           "    0  uncompressed\n"
           "    1  Rle (PackBits)\n"
           "    2  LZW\n"
           "    3  LZW+Prediction\n"
           "    4  ZLIB (Deflate)\n"
           "    5  CCITT G3 (1-D), black-and-white images only\n"
           "    6  CCITT G3-2D, black-and-white images only\n"
           "    7  CCITT G4, black-and-white images only\n"
           "    8  JPEG (quality 85), 24- and 32-bit images only\n"
           "    9  smallest lossless: per page the smallest of PackBits, LZW and Deflate (each with and\n"
           "       without predictor) and CCITT G4 for black-and-white pages, estimated from a sample of\n"
           "       the page's rows; prints \"encodings: ...\", one per page, on standard output\n"
           "  Methods 0 to 7 and 9 are lossless and verified pixel by pixel; OUTPUT appears only when "
           "complete.\n";
}

} // namespace nconvert
