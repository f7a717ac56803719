#pragma once
#include <array>
#include <string>
#include <string_view>
namespace qvn {
std::array<unsigned char, 16> MD5Digest(std::string_view bytes);
std::string DSFFileFault(const std::string& path);
}  // namespace qvn
