#pragma once
// What the window tests share: one application object, scripted dialogs, a temporary
// folder per test and a run driver the test controls.
#include <QApplication>
#include <QCoreApplication>
#include <QThread>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/ui_dialogs.h"

namespace qvn::app::testing {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: tearing it down among the other static objects at exit crashes.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Serves events until pred holds; false when it did not within the time.
inline bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

// Answers every dialog from queues and records what was shown.
class ScriptedDialogs : public UiDialogs {
 public:
  std::deque<std::optional<std::string>> fileAnswers;  // save, open and folder dialogs
  std::deque<bool> yesNoAnswers;                       // none left: No
  std::vector<std::string> titles;                     // every dialog's title, in order
  std::vector<std::string> filters;
  std::vector<std::string> messages;                   // information boxes
  std::vector<std::string> errors;                     // error boxes
  std::vector<std::string> questions;                  // caption + "|" + text

  std::optional<std::string> AskSaveFileName(QWidget*, const std::string& title, const std::string& filter) override {
    return File(title, filter);
  }
  std::optional<std::string> AskOpenFileName(QWidget*, const std::string& title, const std::string& filter,
                                             const std::string&) override {
    return File(title, filter);
  }
  std::optional<std::string> AskFolder(QWidget*, const std::string& title, const std::string&) override {
    return File(title, "");
  }
  bool AskYesNo(QWidget*, const std::string& caption, const std::string& text) override {
    questions.push_back(caption + "|" + text);
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }
  void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
  void ShowError(QWidget*, const std::string& text) override { errors.push_back(text); }

 private:
  std::optional<std::string> File(const std::string& title, const std::string& filter) {
    titles.push_back(title);
    filters.push_back(filter);
    if (fileAnswers.empty()) return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
};

// A fresh folder below the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("qvn_app_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pid a tool wrote to file, once the whole line is there; 0 before.
inline pid_t PidInFile(const std::filesystem::path& file) {
  const std::string text = ReadText(file);
  if (text.empty() || text.back() != '\n') return 0;
  return static_cast<pid_t>(std::stol(text));
}

}  // namespace qvn::app::testing
