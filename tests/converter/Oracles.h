#pragma once

#include <map>
#include <string>
#include <vector>

namespace nconvert_test {

// One directory as `tiffinfo` prints it: "Key: value" lines by key.
using TiffinfoPage = std::multimap<std::string, std::string>;

// Parses `tiffinfo <path>`; empty when tiffinfo fails.
std::vector<TiffinfoPage> tiffinfoPages(const std::string& path);

std::string firstValue(const TiffinfoPage& page, const std::string& key);

// ImageMagick's count of differing pixels between page `page` of two files ("0" when equal).
std::string imageMagickDifference(const std::string& a, const std::string& b, int page);

// ImageMagick's PSNR between page `page` of two files, in dB (inf when equal, negative on error).
double imageMagickPsnr(const std::string& a, const std::string& b, int page);

// libvips: true when page `page` of both files has equal samples everywhere.
bool vipsSamplesEqual(const std::string& a, const std::string& b, int page, const std::string& scratchFolder);

} // namespace nconvert_test
