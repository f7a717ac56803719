#pragma once
// What the tests of the later pipeline steps share: a run on a small image grid that
// records its log and progress calls in one sequence, rows written as text, and a fresh
// temporary folder for debug files.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "mesh/mesh_tables.h"
#include "params/run.h"
#include "support/recording_host.h"
#include "support/temp_folder.h"

namespace qvn::steptest {

// Log lines and progress calls in the order the run made them.
class EventHost : public test::RecordingHost {
 public:
  std::vector<std::string> events;
  void LogLine(const std::string& text, bool showAsStatus) override {
    RecordingHost::LogLine(text, showAsStatus);
    events.push_back((showAsStatus ? "log+status: " : "log: ") + text);
  }
  void SetProgress(int position, int maximum, int step) override {
    RecordingHost::SetProgress(position, maximum, step);
    events.push_back("set " + std::to_string(position) + " " + std::to_string(maximum) + " " +
                     std::to_string(step));
  }
  void StepProgress() override {
    RecordingHost::StepProgress();
    events.push_back("step");
  }
  int Steps() const {
    int n = 0;
    for (const auto& e : events) n += e == "step";
    return n;
  }
};

using TempFolder = qvn::test::TempFolder;

// A run of tile 1 on a grid of columns x rows images of 1 x 1 degree from (west, south).
struct StepRun {
  EventHost host;
  RunFlags flags;
  Run run{host, flags};
  TempFolder folder;

  StepRun(int columns, int rows, double west = 0, double south = 0, double size = 1) {
    run.params.Version = "10";
    run.geo.NumLonImages = columns;
    run.geo.NumLatImages = rows;
    run.geo.ImgWest = west;
    run.geo.ImgSouth = south;
    run.geo.ImgLonSize = size;
    run.geo.ImgLatSize = size;
    run.debugDir = folder.path();
  }
  std::string DebugText(const std::string& name) const {
    std::ifstream in(folder.path() / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool HasDebugFile(const std::string& name) const { return std::filesystem::exists(folder.path() / name); }
};

// A row from its texts, kept as they stand; missing fields are empty.
inline PointRow Row(std::initializer_list<const char*> texts) {
  PointRow row{};
  int f = 0;
  for (const char* t : texts) row[f++] = MeshText::Word(t);
  return row;
}

// A source vertex (Lon, Lat, Elevation, NormalX, NormalZ; S and T empty).
inline PointRow Vertex(const char* lon, const char* lat, const char* elevation = "100",
                       const char* normalX = "0.5", const char* normalZ = "-0.25") {
  return Row({lon, lat, elevation, normalX, normalZ});
}

// The row's seven texts joined by blanks, "|" for an empty one.
inline std::string Texts(const PointRow& row) {
  std::string s;
  for (int f = 0; f < PointFieldCount; ++f) {
    if (f) s += ' ';
    const std::string t = row[f].Text();
    s += t.empty() ? "|" : t;
  }
  return s;
}

inline std::vector<std::string> Texts(const PointTable& table) {
  std::vector<std::string> out;
  for (const PointRow& r : table) out.push_back(Texts(r));
  return out;
}

}  // namespace qvn::steptest
