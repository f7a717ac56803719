#pragma once
// The message-log window: every log line of the program, and Save Log.
#include <QWidget>

#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace qvn::app {

class UiDialogs;

class TfrmMsg : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmMsg(UiDialogs& dialogs);

  // Appends one line to the log.
  void Append(const std::string& line);
  // The log's lines, first to last.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Asks for a file and writes the log to it.
  void SaveLog();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  UiDialogs& dialogs_;
  std::vector<std::string> lines_;
  QPlainTextEdit* mmoMsg_;
  QPushButton* btnSaveLog_;
};

// The log's lines as a file: each followed by a line feed.
std::string LogFileText(const std::vector<std::string>& lines);

}  // namespace qvn::app
