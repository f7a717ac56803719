#pragma once
// What the program hands the main window when it starts; tests hand their own.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/worker_thread.h"

namespace qvn::app {

class UiDialogs;

struct ShellConfig {
  // The parameters after the program's name.
  std::vector<std::string> arguments;
  // The program file's folder; the path-settings file and AC3D models live three
  // folders above it.
  std::string programDir = ".";
  // Where debug files go.
  std::filesystem::path debugDir = ".";
  // Dialogs and message boxes; the real Qt ones when null.
  UiDialogs* dialogs = nullptr;
  // Run drivers; the system's own when empty.
  RunDriver xplaneDriver;
  RunDriver ac3dDriver;
  // Ends the program; QCoreApplication::quit when empty.
  std::function<void()> quit;
};

}  // namespace qvn::app
