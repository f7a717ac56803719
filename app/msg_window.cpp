/*
 * Keeps the program's log twice: as a list of strings for saving and in a read-only text box for
 * display. The text box and the Save Log button are laid out by hand on each resize. Save Log
 * writes the list to a file chosen through the shared dialogs.
 */
#include "app/msg_window.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>

#include "app/ui_dialogs.h"
#include "app/window_look.h"
#include "params/text_file.h"

namespace qvn::app {

// Adds a line feed after each line: {"a", "b"} gives "a\nb\n", and an empty log gives an empty
// string.
std::string LogFileText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

TfrmMsg::TfrmMsg(UiDialogs& dialogs) : dialogs_(dialogs) {
  setObjectName("frmMsg");
  setWindowTitle("Message Log");
  setFont(WindowFont());
  setMinimumSize(440, 200);
  resize(440, 200);

  mmoMsg_ = new QPlainTextEdit(this);
  mmoMsg_->setObjectName("mmoMsg");
  mmoMsg_->setReadOnly(true);
  mmoMsg_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  btnSaveLog_ = new QPushButton("Save Log", this);
  btnSaveLog_->setObjectName("btnSaveLog");
  btnSaveLog_->setFixedWidth(80);
  connect(btnSaveLog_, &QPushButton::clicked, this, [this] { SaveLog(); });

  CentreOnScreen(*this);
}

// The text box fills the window above a 37-pixel strip that holds the centred button. At the
// initial 440 by 200, the box is 440 by 163 and the button sits at x 180, y 169.
void TfrmMsg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width();
  const int h = height();
  mmoMsg_->setGeometry(0, 0, w, h - 37);
  btnSaveLog_->setGeometry((w - 80) / 2, h - 31, 80, 25);
}

void TfrmMsg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  mmoMsg_->setFocus();
}

// The line is stored and displayed together, so the saved file holds exactly the lines shown.
void TfrmMsg::Append(const std::string& line) {
  lines_.push_back(line);
  mmoMsg_->appendPlainText(QString::fromStdString(line));
}

void TfrmMsg::SaveLog() {
  try {
    const auto name = dialogs_.AskSaveFileName(this, "Save the log file to ... (*.txt)", "*.txt");
    if (!name) return;
    // This overload of exists does not throw; on an error it returns false, so the write goes
    // ahead without the overwrite question.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(*name), ec) &&
        !dialogs_.AskYesNo(this, "Overwrite?", "The file you selected already exists.  Overwrite it?")) {
      return;
    }
    // Through a temporary file, so a failed write leaves an existing file whole.
    WriteFileReplacing(*name, LogFileText(lines_));
  } catch (const std::exception& e) {
    // Any std::exception from the dialogs or the write is shown over this window instead of
    // leaving the button's slot.
    dialogs_.ShowError(this, e.what());
  }
}

}  // namespace qvn::app
