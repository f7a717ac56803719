/*
 * Shows the DSFTool and 7-Zip paths in read-only fields and lets each button replace one of them
 * through the main window's path dialog. A change goes first into the main window's shared paths,
 * then into the field, and is then written to the path-settings file. The window holds no copy of
 * the paths itself; ShowPaths only refreshes the two fields.
 */
#include "app/paths_window.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/main_window.h"
#include "app/window_look.h"

namespace qvn::app {

TfrmPaths::TfrmPaths(TfrmMain& main) : main_(main) {
  setObjectName("frmPaths");
  setWindowTitle("Select the tool paths");
  // This flag list has no maximize button, and together with the fixed-size hint it keeps the
  // window at the size set below.
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(WindowFont());
  // The size is chosen to fit the controls: the fields end at x 504 (152 + 352), leaving a
  // 14-pixel margin in the 518-pixel width.
  setFixedSize(518, 91);

  btnDSFToolPath_ = new QPushButton("DSFTool Path", this);
  btnDSFToolPath_->setObjectName("btnDSFToolPath");
  btnDSFToolPath_->setGeometry(16, 16, 130, 25);
  txtDSFToolPath_ = new QLineEdit(this);
  txtDSFToolPath_->setObjectName("txtDSFToolPath");
  txtDSFToolPath_->setGeometry(152, 17, 352, 22);
  txtDSFToolPath_->setReadOnly(true);
  // The field cannot be typed into, and with click focus the Tab key skips it, so only the two
  // buttons are in the tab chain.
  txtDSFToolPath_->setFocusPolicy(Qt::ClickFocus);
  btn7zipPath_ = new QPushButton("7-zip Path", this);
  btn7zipPath_->setObjectName("btn7zipPath");
  btn7zipPath_->setGeometry(16, 48, 130, 25);
  txt7zipPath_ = new QLineEdit(this);
  txt7zipPath_->setObjectName("txt7zipPath");
  txt7zipPath_->setGeometry(152, 49, 352, 22);
  txt7zipPath_->setReadOnly(true);
  txt7zipPath_->setFocusPolicy(Qt::ClickFocus);
  setTabOrder(btnDSFToolPath_, btn7zipPath_);

  connect(btnDSFToolPath_, &QPushButton::clicked, this, [this] { btnDSFToolPathClick(); });
  connect(btn7zipPath_, &QPushButton::clicked, this, [this] { btn7zipPathClick(); });
  CentreOnScreen(*this);
}

void TfrmPaths::ShowPaths(const std::string& dsfToolPath, const std::string& sevenZipPath) {
  txtDSFToolPath_->setText(QString::fromStdString(dsfToolPath));
  txt7zipPath_->setText(QString::fromStdString(sevenZipPath));
}

// These two work during a run too: the run keeps its own copy of the paths.
void TfrmPaths::btnDSFToolPathClick() {
  // SelectToolPath returns the current path when the dialog is cancelled. A cancel therefore
  // leaves the path unchanged, but the settings file is still rewritten.
  main_.Paths().DSFToolPath = main_.SelectToolPath("DSFTool");
  txtDSFToolPath_->setText(QString::fromStdString(main_.Paths().DSFToolPath));
  main_.SaveToolPaths();
}

void TfrmPaths::btn7zipPathClick() {
  // This works the same way as the DSFTool button. A cancelled dialog keeps the old 7-Zip path,
  // and SaveToolPaths still runs.
  main_.Paths().SevenZipPath = main_.SelectToolPath("7-zip");
  txt7zipPath_->setText(QString::fromStdString(main_.Paths().SevenZipPath));
  main_.SaveToolPaths();
}

}  // namespace qvn::app
