#pragma once
// What the window's own commands need from the window: dialogs, message boxes and the
// log. The main window implements it; tests answer it.
#include <functional>
#include <optional>
#include <string>

namespace qvn {

// Appends a line to the message log; also shows it as status when asked.
using LogLineFn = std::function<void(const std::string& text, bool showAsStatus)>;

class FormUi {
 public:
  virtual ~FormUi() = default;
  // File dialogs; no value when the user cancels.
  virtual std::optional<std::string> AskSaveFileName(const std::string& title, const std::string& filter) = 0;
  virtual std::optional<std::string> AskOpenFileName(const std::string& title, const std::string& filter) = 0;
  // Yes/No confirmation box; true only for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  // AddLogLine of the window.
  virtual void AddLogLine(const std::string& text, bool showAsStatus) = 0;
};

}  // namespace qvn
