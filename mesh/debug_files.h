#pragma once
// Debug tables of the pipeline steps, written in debug-output mode into the run's
// debug folder as "<stem><tile number>.txt", each line ended by a bare line feed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "mesh/mesh_tables.h"

namespace qvn {

struct Run;

// The path of the debug file stem + DSFNumber + ".txt" in the run's debug folder.
std::filesystem::path DebugFilePath(const Run& run, std::string_view stem);

// A debug file created anew (an existing one is emptied) and filled line by line; the
// text goes to disk in large pieces so that a tile's table never sits whole in memory.
class DebugFile {
 public:
  DebugFile(const Run& run, std::string_view stem);
  DebugFile(const DebugFile&) = delete;
  DebugFile& operator=(const DebugFile&) = delete;

  // Fields first..first+count-1 of row joined by single blanks, then a line feed.
  void JoinedLine(const PointRow& row, int first, int count);
  // Fields first..first+count-1 of row, each followed by one blank, then a line feed.
  void TrailingBlankLine(const PointRow& row, int first, int count);
  // A whole number and a line feed.
  void NumberLine(std::int64_t value);
  // Writes what is left; raises RunError when the file cannot be written.
  void Close();

 private:
  void FlushWhenFull();
  std::filesystem::path path_;
  std::string buffer_;
};

}  // namespace qvn
