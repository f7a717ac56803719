/*
 * Buffers debug lines in memory and appends them to the file each time the buffer reaches
 * FlushSize. The constructor empties the file first, and Close must be called to write the
 * remainder.
 */
#include "mesh/debug_files.h"

#include "params/num_text.h"
#include "params/run.h"
#include "params/text_file.h"

namespace qvn {
namespace {
// One mebibyte of text per write.
constexpr std::size_t FlushSize = 1 << 20;
}

std::filesystem::path DebugFilePath(const Run& run, std::string_view stem) {
  std::string name(stem);
  name += run.DSFNumber();
  name += ".txt";
  return run.debugDir / name;
}

DebugFile::DebugFile(const Run& run, std::string_view stem) : path_(DebugFilePath(run, stem)) {
  WriteFile(path_, {});
  // The extra 4096 bytes let a line shorter than that push past FlushSize before the flush without
  // the buffer growing.
  buffer_.reserve(FlushSize + 4096);
}

void DebugFile::JoinedLine(const PointRow& row, int first, int count) {
  for (int f = first; f < first + count; ++f) {
    // Blanks go only between fields, unlike TrailingBlankLine.
    if (f != first) buffer_ += ' ';
    row[f].AppendTo(buffer_);
  }
  buffer_ += '\n';
  FlushWhenFull();
}

void DebugFile::TrailingBlankLine(const PointRow& row, int first, int count) {
  for (int f = first; f < first + count; ++f) {
    row[f].AppendTo(buffer_);
    buffer_ += ' ';
  }
  buffer_ += '\n';
  FlushWhenFull();
}

void DebugFile::NumberLine(std::int64_t value) {
  AppendNum(buffer_, 1, 0, static_cast<double>(value));
  buffer_ += '\n';
  FlushWhenFull();
}

void DebugFile::FlushWhenFull() {
  if (buffer_.size() < FlushSize) return;
  AppendFile(path_, buffer_);
  buffer_.clear();
}

void DebugFile::Close() {
  if (!buffer_.empty()) AppendFile(path_, buffer_);
  buffer_.clear();
}

}  // namespace qvn
