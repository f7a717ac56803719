#pragma once
// A scripted FormUi and a fresh temporary folder per test.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "params/form_ui.h"

namespace qvn::testing {

struct LoggedLine {
  std::string text;
  bool status;
  bool operator==(const LoggedLine&) const = default;
};

inline void PrintTo(const LoggedLine& l, std::ostream* os) { *os << (l.status ? "[S] " : "[L] ") << l.text; }

class FakeFormUi : public FormUi {
 public:
  std::optional<std::string> saveAnswer;  // what the save dialog returns
  std::optional<std::string> openAnswer;  // what the open dialog returns
  bool yesAnswer = true;
  std::vector<std::string> dialogs;  // title + "|" + filter of every dialog shown
  std::vector<std::string> questions;  // caption + "|" + text of every Yes/No box
  std::vector<LoggedLine> log;

  std::optional<std::string> AskSaveFileName(const std::string& title, const std::string& filter) override {
    dialogs.push_back(title + "|" + filter);
    return saveAnswer;
  }
  std::optional<std::string> AskOpenFileName(const std::string& title, const std::string& filter) override {
    dialogs.push_back(title + "|" + filter);
    return openAnswer;
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    questions.push_back(caption + "|" + text);
    return yesAnswer;
  }
  void AddLogLine(const std::string& text, bool showAsStatus) override { log.push_back({text, showAsStatus}); }
  LogLineFn LogFn() {
    return [this](const std::string& text, bool status) { AddLogLine(text, status); };
  }
};

// A new empty folder, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("qvn-params-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace qvn::testing
