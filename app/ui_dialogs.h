#pragma once
// Every dialog and message box the windows show goes through this interface, so
// tests answer them instead of a user.
#include <optional>
#include <string>

class QWidget;

namespace qvn::app {

class UiDialogs {
 public:
  virtual ~UiDialogs() = default;
  // File-save dialog; no value when cancelled. Never asks its own overwrite question.
  virtual std::optional<std::string> AskSaveFileName(QWidget* parent, const std::string& title,
                                                     const std::string& filter) = 0;
  // File-open dialog; an empty filter shows every file. No value when cancelled.
  virtual std::optional<std::string> AskOpenFileName(QWidget* parent, const std::string& title,
                                                     const std::string& filter,
                                                     const std::string& startPath) = 0;
  // Folder dialog; no value when cancelled.
  virtual std::optional<std::string> AskFolder(QWidget* parent, const std::string& title,
                                               const std::string& startFolder) = 0;
  // Yes/No confirmation box; true only for Yes.
  virtual bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text) = 0;
  // Information box with an OK button.
  virtual void ShowMessage(QWidget* parent, const std::string& text) = 0;
  // Error box with the failure's text.
  virtual void ShowError(QWidget* parent, const std::string& text) = 0;
};

// The real Qt dialogs.
class QtDialogs : public UiDialogs {
 public:
  std::optional<std::string> AskSaveFileName(QWidget* parent, const std::string& title,
                                             const std::string& filter) override;
  std::optional<std::string> AskOpenFileName(QWidget* parent, const std::string& title, const std::string& filter,
                                             const std::string& startPath) override;
  std::optional<std::string> AskFolder(QWidget* parent, const std::string& title,
                                       const std::string& startFolder) override;
  bool AskYesNo(QWidget* parent, const std::string& caption, const std::string& text) override;
  void ShowMessage(QWidget* parent, const std::string& text) override;
  void ShowError(QWidget* parent, const std::string& text) override;
};

}  // namespace qvn::app
