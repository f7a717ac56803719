#include "process/dsf_check.h"
#include "params/text_file.h"
namespace qvn {
std::array<unsigned char, 16> MD5Digest(std::string_view) { return {}; }
std::string DSFFileFault(const std::string& path) {
  std::string text;
  if (!ReadFileIfExists(path, text)) return path + " does not exist";
  if (!text.starts_with("XPLNEDSF")) return path + " is not a DSF file";
  return {};
}
}  // namespace qvn
