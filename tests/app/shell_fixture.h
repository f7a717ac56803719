/*
 * Builds a TfrmMain on a temporary folder laid out like the program's install tree. Dialogs are
 * answered from a ScriptedDialogs script, and run drivers come in through ShellConfig. Tests can
 * then click widgets by object name and watch the worker thread, the message log and the status
 * label. Make must run before any helper is used. TearDown destroys the window and flushes
 * deferred deletes.
 */
#pragma once
// A main window on a temporary program folder, with scripted dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

#include "app/app_test_support.h"
#include "app/main_window.h"
#include "app/msg_window.h"
#include "app/paths_window.h"
#include "params/run.h"

namespace qvn::app::testing {

// A run driver that works until the test releases it or the run is cancelled.
struct Gate {
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
  // The loop polls every 2 ms, so the run ends only when the test sets release or the window
  // requests a cancel.
  RunDriver Driver() {
    return [this](Run& run) {
      // Set before the first Log call, which can block on the window's thread, so a test can wait
      // for the body to have begun.
      entered = true;
      run.Log("job started", false);
      while (!release && !run.CancelRequested()) QThread::msleep(2);
      run.Log("job ended", false);
    };
  }
};

// A run driver that validates and then logs the scenery name it copied.
inline RunDriver ValidatingDriver() {
  return [](Run& run) {
    // A failed validation ends the job with nothing logged by the driver itself.
    if (!run.host.RunValidation(run.params, run.paths)) return;
    run.Log("ran " + run.params.Scenery, true);
  };
}

struct ShellFixture : ::testing::Test {
  TempDir dir;
  ScriptedDialogs dialogs;
  int quits = 0;
  std::unique_ptr<TfrmMain> main;

  // Four levels below the temporary folder, so ProgramDir/../../.. is the folder that holds
  // PathsFile.
  std::filesystem::path ProgramDir() const { return dir.path() / "Quorvane" / "bin" / "linux" / "x86_64"; }
  std::filesystem::path PathsFile() const { return dir.path() / "Quorvane" / "qvnpaths.dat"; }

  void Make(std::vector<std::string> args = {}, RunDriver xplane = {}, RunDriver ac3d = {}) {
    App();
    std::filesystem::create_directories(ProgramDir());
    ShellConfig config;
    config.arguments = std::move(args);
    config.programDir = ProgramDir().string();
    config.debugDir = dir.path();
    config.dialogs = &dialogs;
    config.xplaneDriver = std::move(xplane);
    config.ac3dDriver = std::move(ac3d);
    // Counts quit requests instead of ending the application, so tests can check that close or
    // exit asks to quit exactly once.
    config.quit = [this] { ++quits; };
    main = std::make_unique<TfrmMain>(std::move(config));
  }

  void TearDown() override {
    main.reset();
    // Objects scheduled with deleteLater are deleted here, since no event loop runs between tests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  template <typename T>
  T* Find(const char* name) {
    // Searches the main window first, then the message window, then the paths window.
    T* found = main->findChild<T*>(name);
    if (!found) found = main->MessageWindow().findChild<T*>(name);
    if (!found) found = main->PathsWindow().findChild<T*>(name);
    // A name found nowhere is recorded as a failure that shows the name.
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void Click(const char* name) { Find<QAbstractButton>(name)->click(); }
  void Trigger(const char* name) { Find<QAction>(name)->trigger(); }
  void Type(const char* name, const char* text) { Find<QLineEdit>(name)->setText(text); }
  // Idle means the window has dropped its worker thread; false if WaitUntil gives up first.
  bool Idle() { return WaitUntil([this] { return main->WorkerThread() == nullptr; }); }
  const std::vector<std::string>& Log() { return main->MessageLog(); }
  bool Logged(const std::string& line) {
    return std::find(Log().begin(), Log().end(), line) != Log().end();
  }
  std::string Status() { return Find<QLabel>("lblStatus")->text().toStdString(); }
};

// The answer every busy-tested command shows while a run is active.
inline const char* BusyText = "Please wait until the current operation is complete";

}  // namespace qvn::app::testing
