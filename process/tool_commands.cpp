/*
 * Builds DSFTool and 7-Zip argument vectors, each file path passed through ToolPathArgument, and
 * splits the folder out of a host path.
 */
#include "process/tool_commands.h"

namespace qvn {

std::string ToolPathArgument(const std::string& path) {
  // "-x.txt" becomes "./-x.txt"; an absolute path starts with "/" and stays as it is, and an empty
  // one stays empty.
  if (!path.empty() && (path.front() == '-' || path.front() == '@')) return "./" + path;
  return path;
}

std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  std::size_t end = slash;
  while (end > 0 && path[end - 1] == '/') --end;
  // Trailing slashes before the name are dropped: "a//b" gives "a", and "/b" gives "/".
  if (end == 0) return "/";
  return path.substr(0, end);
}

std::vector<std::string> DSFToTextCommand(const std::string& dsfTool, const std::string& dsf,
                                          const std::string& text) {
  return {dsfTool, "-dsf2text", ToolPathArgument(dsf), ToolPathArgument(text)};
}

std::vector<std::string> TextToDSFCommand(const std::string& dsfTool, const std::string& text,
                                          const std::string& dsf) {
  return {dsfTool, "-text2dsf", ToolPathArgument(text), ToolPathArgument(dsf)};
}

std::vector<std::string> UnpackArchiveCommand(const std::string& sevenZip, const std::string& folder,
                                              const std::string& archive) {
  // Folder and "-o" form one word, 7-Zip's output-folder switch; an empty folder becomes ".".
  return {sevenZip, "e", "-o" + (folder.empty() ? std::string(".") : folder), ToolPathArgument(archive)};
}

std::vector<std::string> PackArchiveCommand(const std::string& sevenZip, const std::string& folder,
                                            const std::string& archive, const std::string& file) {
  return {sevenZip, "a", "-o" + (folder.empty() ? std::string(".") : folder), ToolPathArgument(archive),
          ToolPathArgument(file)};
}

}  // namespace qvn
