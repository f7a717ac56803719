#pragma once
// The argument vectors of every DSFTool and 7-Zip call the system makes.
#include <string>
#include <vector>

namespace qvn {

// DSFTool converting the DSF file dsf into the text file text.
std::vector<std::string> DSFToTextCommand(const std::string& dsfTool, const std::string& dsf,
                                          const std::string& text);
// DSFTool converting the text file text into the DSF file dsf.
std::vector<std::string> TextToDSFCommand(const std::string& dsfTool, const std::string& text,
                                          const std::string& dsf);
// 7-Zip extracting the members of archive, without folder names, into folder.
std::vector<std::string> UnpackArchiveCommand(const std::string& sevenZip, const std::string& folder,
                                              const std::string& archive);
// 7-Zip adding file to archive (7-Zip stores it by its bare name; the folder word is kept).
std::vector<std::string> PackArchiveCommand(const std::string& sevenZip, const std::string& folder,
                                            const std::string& archive, const std::string& file);

// The folder part of a host path without a trailing "/"; "." for a bare file name.
std::string FolderOfPath(const std::string& path);
// The path as a tool argument that the tool cannot take for a switch, a list file or
// standard input: a relative path that begins with "-" or "@" gets "./" in front.
std::string ToolPathArgument(const std::string& path);

}  // namespace qvn
