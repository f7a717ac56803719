#pragma once
// Text files as the system reads and writes them.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qvn {

// The whole file as bytes, read in one pass into one buffer; raises RunError naming the
// file when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// The same, but false (text untouched) when the file does not exist.
bool ReadFileIfExists(const std::filesystem::path& path, std::string& text);
// Renames from to to only when nothing carries the name to; returns 0 or the error number.
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Lines split at LF, CR LF or a lone CR; a final line end gives no empty last line.
std::vector<std::string> SplitLines(std::string_view text);
// Writes content to a temporary file beside path, then renames it over path, so a
// failed write never destroys what was there. Raises RunError on any failure.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view content);
// The same for content given as pieces written one after another.
void WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::string_view>& pieces);
// Renames from over to (replacing what carries that name); raises RunError naming to when it cannot.
void RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Creates or truncates path and writes content (files the user does not keep).
void WriteFile(const std::filesystem::path& path, std::string_view content);
// Appends content, creating the file when missing.
void AppendFile(const std::filesystem::path& path, std::string_view content);
// "\" and "/" both separate folders in the system's paths; the host uses "/".
std::string HostPath(std::string path);

}  // namespace qvn
