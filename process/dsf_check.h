#pragma once
// Whether a DSF file is whole: a converter that crashes or runs out of disk can leave a
// cut-short DSF behind and still exit 0, so every new DSF is checked before it is used.
#include <array>
#include <string>
#include <string_view>

namespace qvn {

// The MD5 digest (16 bytes) of bytes.
std::array<unsigned char, 16> MD5Digest(std::string_view bytes);

// Empty when path holds a whole DSF: it exists as a regular file, begins with "XPLNEDSF" and
// ends with the 16-byte MD5 digest of every byte before it. Otherwise why not, naming the file.
std::string DSFFileFault(const std::string& path);

}  // namespace qvn
