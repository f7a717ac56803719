#pragma once
// The main window: every parameter of a run, the commands and the run's status.
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "app/progress_model.h"
#include "app/run_window.h"
#include "app/shell_config.h"
#include "params/form_ui.h"
#include "params/job_parameters.h"
#include "params/parameter_form.h"
#include "params/run_flags.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace qvn::app {

class TfrmMsg;
class TfrmPaths;
class TMyThread;
class UiDialogs;

class TfrmMain : public QMainWindow, public FormUi, public RunWindow {
  Q_OBJECT

 public:
  // Creates the main window, then the message-log and path-settings windows.
  explicit TfrmMain(ShellConfig config);
  ~TfrmMain() override;

  // FormUi
  std::optional<std::string> AskSaveFileName(const std::string& title, const std::string& filter) override;
  std::optional<std::string> AskOpenFileName(const std::string& title, const std::string& filter) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  void AddLogLine(const std::string& text, bool showAsStatus) override;

  // RunWindow
  void ApplyProgress(int position, int maximum, int step) override;
  void StepProgressBar() override;
  bool RunValidation(JobParameters& runParams, ToolPaths& runPaths) override;
  void LoadBatchJob(const std::string& jobFileName) override;
  void TerminateThread(TMyThread& thread) override;

  // The run state the commands share.
  RunFlags& Flags() { return flags_; }
  ToolPaths& Paths() { return paths_; }
  ParameterForm& Form() { return form_; }
  TMyThread* WorkerThread() const { return workerThread_; }
  const std::string& RunMode() const { return runMode_; }
  const ProgressModel& Progress() const { return progress_; }
  const std::string& PathsFileName() const { return pathsFileName_; }
  TfrmMsg& MessageWindow() { return *frmMsg_; }
  TfrmPaths& PathsWindow() { return *frmPaths_; }
  const std::vector<std::string>& MessageLog() const;

  // The path a tool-path dialog returns: the chosen one, or the current one when cancelled.
  std::string SelectToolPath(const std::string& kind);
  // Writes the path-settings file; a failure is shown in a message box.
  void SaveToolPaths();
  // Shows the three tool paths in their fields.
  void ShowToolPaths();
  // The busy answer.
  void ShowBusyMessage();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void SetHints();
  void SetTabOrder();
  void ConnectControls();
  void RefreshControls();
  void FormCreate();

  // True (after the busy answer) while a run is active.
  bool Busy();
  // Runs a command, showing any error it raises in a message box.
  void Guarded(const std::function<void()>& command);
  void StartRun(const std::string& mode);
  void StartBatchFromCommandLine();

  void ReadInputClick();
  void SaveInputClick();
  void ResetClick();
  void BatchClick();
  void GenerateClick(const std::string& mode);
  void XPlanePathClick();
  void PathsClick();
  void CancelClick();
  void AboutClick();
  void ExitClick();
  void ShowMessagesClick();
  void UseOverlaysChange();

  ShellConfig config_;
  std::unique_ptr<UiDialogs> ownDialogs_;
  UiDialogs* dialogs_;
  RunFlags flags_;
  ToolPaths paths_;
  ParameterForm form_;
  ProgressModel progress_;
  std::string runMode_;
  std::string batchFileName_;
  bool batchOptionGiven_ = false;
  bool shown_ = false;
  bool quitWhenIdle_ = false;
  std::string pathsFileName_;
  TMyThread* workerThread_ = nullptr;
  QPointer<TMyThread> lastThread_;

  std::unique_ptr<TfrmMsg> frmMsg_;
  std::unique_ptr<TfrmPaths> frmPaths_;

  // Controls, named as their object names.
  QWidget* client_ = nullptr;
  QPushButton* btnReadInput_ = nullptr;
  QPushButton* btnXPlanePath_ = nullptr;
  QLineEdit* txtXPlanePath_ = nullptr;
  QLineEdit* txtSceneryName_ = nullptr;
  QLineEdit* txtLonImages_ = nullptr;
  QLineEdit* txtLatImages_ = nullptr;
  QLineEdit* txtXstart_ = nullptr;
  QLineEdit* txtYstart_ = nullptr;
  QComboBox* cmboCoordinates_ = nullptr;
  QLineEdit* txtLatNorth_ = nullptr;
  QLineEdit* txtLatSouth_ = nullptr;
  QLineEdit* txtLonWest_ = nullptr;
  QLineEdit* txtLonEast_ = nullptr;
  QComboBox* cmboMethod_ = nullptr;
  QComboBox* cmboVersion_ = nullptr;
  QComboBox* cmboLayerGroup_ = nullptr;
  QCheckBox* chkCoverWater_ = nullptr;
  QComboBox* cmboImageSize_ = nullptr;
  QComboBox* cmboImageType_ = nullptr;
  QComboBox* cmboLayerOffset_ = nullptr;
  QCheckBox* chkHaveLIT_ = nullptr;
  QCheckBox* chkNewBlock_ = nullptr;
  QCheckBox* chkUseOverlays_ = nullptr;
  QLineEdit* txtNearLOD_ = nullptr;
  QLineEdit* txtFarLOD_ = nullptr;
  QPushButton* btnSaveInput_ = nullptr;
  QPushButton* btnGenerateXPlane_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QProgressBar* ProgressBar_ = nullptr;
  QComboBox* cmboImageryLatitude_ = nullptr;
  QCheckBox* chkLITonly_ = nullptr;
  QLabel* lblStatus_ = nullptr;

  // Every edit and list with the parameter it holds.
  std::vector<std::pair<QLineEdit*, std::string JobParameters::*>> edits_;
  std::vector<std::pair<QComboBox*, std::string JobParameters::*>> lists_;
};

}  // namespace qvn::app
