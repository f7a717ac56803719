#pragma once
// The path-settings window: the DSFTool and 7-Zip paths with their buttons.
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace qvn::app {

class TfrmMain;

class TfrmPaths : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmPaths(TfrmMain& main);

  // Shows the DSFTool and 7-Zip paths.
  void ShowPaths(const std::string& dsfToolPath, const std::string& sevenZipPath);

 private:
  void btnDSFToolPathClick();
  void btn7zipPathClick();

  TfrmMain& main_;
  QPushButton* btnDSFToolPath_;
  QLineEdit* txtDSFToolPath_;
  QPushButton* btn7zipPath_;
  QLineEdit* txt7zipPath_;
};

}  // namespace qvn::app
