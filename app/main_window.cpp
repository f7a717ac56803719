/*
 * Main window that holds a job's parameters, starts runs on a worker thread and serves that run's
 * callbacks. The values live in form_. Controls push edits into it, and its onChanged hook redraws
 * the controls with signals blocked so that a redraw never feeds back as an edit. Commands run
 * through Guarded, which turns any exception into an error dialog; those that start work or change
 * files first ask Busy, which refuses while workerThread_ is set. TerminateThread clears
 * workerThread_ and, after a close request made during a run, closes the window.
 */
#include "app/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/command_line.h"
#include "app/msg_window.h"
#include "app/paths_window.h"
#include "app/run_drivers.h"
#include "app/ui_dialogs.h"
#include "app/worker_thread.h"
#include "app/window_look.h"
#include "params/input_file.h"
#include "params/log_text.h"
#include "params/paths_file.h"
#include "params/run_error.h"
#include "params/validation.h"
#include "params/version.h"

namespace qvn::app {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TfrmMain::TfrmMain(ShellConfig config) : config_(std::move(config)) {
  // Injected dialogs are used as given, otherwise the window owns a QtDialogs. Drivers and quit
  // are filled in only where the config left them empty.
  if (config_.dialogs) {
    dialogs_ = config_.dialogs;
  } else {
    ownDialogs_ = std::make_unique<QtDialogs>();
    dialogs_ = ownDialogs_.get();
  }
  if (!config_.xplaneDriver) config_.xplaneDriver = XPlaneRunDriver();
  if (!config_.ac3dDriver) config_.ac3dDriver = AC3DRunDriver();
  if (!config_.quit) config_.quit = [] { QCoreApplication::quit(); };

  setObjectName("frmMain");
  setWindowTitle("Quorvane");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFont(WindowFont());
  BuildControls();
  BuildMenus();
  // The controls stand at fixed places, so the window keeps one size: 633 x 488 below
  // the menu bar.
  setFixedSize(633, 507);
  RefreshControls();
  ConnectControls();
  // Lets eventFilter see clicks on the window's background.
  client_->installEventFilter(this);
  CentreOnScreen(*this);
  FormCreate();

  // The message and paths windows are created after FormCreate, and ShowToolPaths needs frmPaths_
  // to exist.
  frmMsg_ = std::make_unique<TfrmMsg>(*dialogs_);
  frmPaths_ = std::make_unique<TfrmPaths>(*this);
  ShowToolPaths();
}

TfrmMain::~TfrmMain() {
  // A run still going when the window goes must finish first: it ends its tool and
  // removes its work folders on the way out. Its callbacks are served meanwhile.
  if (lastThread_ && !lastThread_->isFinished()) {
    flags_.QuitRequested = true;
    flags_.CancelRequested = true;
    // The 20 ms slices keep the worker's callbacks, which run on this thread, being served until
    // it ends; wait then joins it.
    while (lastThread_ && !lastThread_->isFinished()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }
  if (lastThread_) lastThread_->wait();
}

void TfrmMain::FormCreate() {
  const CommandLine args(config_.arguments);
  QString caption = "Quorvane";
  // Options count in either dash form; -sid together with -dbg gives the caption "Quorvane - SID -
  // DEBUG".
  flags_.SingleImageDebug = args.Present("sid");
  if (flags_.SingleImageDebug) caption += " - SID";
  flags_.DebugOutput = args.Present("dbg");
  if (flags_.DebugOutput) caption += " - DEBUG";
  setWindowTitle(caption);
  batchOptionGiven_ = args.Present("b") || args.Present("batch");
  pathsFileName_ = qvn::PathsFileName(config_.programDir).string();
  // A failure to read the paths file shows a dialog, and startup continues with whatever paths_
  // then holds.
  Guarded([this] { ReadPathsFile(pathsFileName_, paths_); });
  txtXPlanePath_->setText(Q(paths_.XPlanePath));
  btnReadInput_->setFocus();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // showEvent fires on every show, including after a minimise, so the batch starts at most once.
  if (shown_) return;
  shown_ = true;
  if (batchOptionGiven_) {
    // After the window is up, so a message box has a window to stand on.
    QMetaObject::invokeMethod(this, [this] { Guarded([this] { StartBatchFromCommandLine(); }); },
                              Qt::QueuedConnection);
  }
}

void TfrmMain::ConnectControls() {
  for (auto [edit, field] : edits_) {
    connect(edit, &QLineEdit::textChanged, this,
            [this, field = field](const QString& text) { form_.SetField(field, text.toStdString()); });
  }
  for (auto [list, field] : lists_) {
    // Method and ImageryLatitude have setters of their own; they are chosen by comparing member
    // pointers, and every other list writes its field directly.
    connect(list, &QComboBox::currentIndexChanged, this, [this, list = list, field = field](int) {
      const std::string item = list->currentText().toStdString();
      Guarded([&] {
        if (field == &JobParameters::Method) {
          form_.SetMethod(item);
        } else if (field == &JobParameters::ImageryLatitude) {
          form_.SetImageryLatitude(item);
        } else {
          form_.SetField(field, item);
        }
      });
    });
  }
  auto check = [this](QCheckBox* box, void (ParameterForm::*setter)(bool)) {
    connect(box, &QCheckBox::toggled, this,
            [this, setter](bool checked) { Guarded([&] { (form_.*setter)(checked); }); });
  };
  check(chkCoverWater_, &ParameterForm::SetCoverWater);
  check(chkHaveLIT_, &ParameterForm::SetLITtextures);
  check(chkNewBlock_, &ParameterForm::SetNewBlock);
  check(chkUseOverlays_, &ParameterForm::SetUseOverlays);
  check(chkLITonly_, &ParameterForm::SetLITonly);
  // Any change inside the form redraws every control, including values the form derived from the
  // one just edited.
  form_.onChanged = [this] { RefreshControls(); };
  form_.onUseOverlaysChange = [this] { UseOverlaysChange(); };

  // Every button handler runs inside Guarded. The cancel button has no Busy check, so it works
  // during a run.
  auto button = [this](QPushButton* b, const std::function<void()>& handler) {
    connect(b, &QPushButton::clicked, this, [this, handler] { Guarded(handler); });
  };
  button(btnReadInput_, [this] { ReadInputClick(); });
  button(btnSaveInput_, [this] { SaveInputClick(); });
  button(btnGenerateXPlane_, [this] { GenerateClick("xplane"); });
  button(btnXPlanePath_, [this] { XPlanePathClick(); });
  button(btnCancel_, [this] { CancelClick(); });
}

// Shows the form's values; signals are blocked so showing a value is not a change.
void TfrmMain::RefreshControls() {
  const JobParameters& v = form_.values;
  for (auto [edit, field] : edits_) {
    const QString text = Q(v.*field);
    // Only a differing text is written back, so the edit being typed into is not reset by its own
    // change.
    if (edit->text() != text) {
      const QSignalBlocker block(edit);
      edit->setText(text);
    }
  }
  for (auto [list, field] : lists_) {
    // A value missing from the list leaves the current selection as it is.
    const int index = list->findText(Q(v.*field), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && index != list->currentIndex()) {
      const QSignalBlocker block(list);
      list->setCurrentIndex(index);
    }
  }
  auto check = [](QCheckBox* box, bool checked, bool enabled) {
    const QSignalBlocker block(box);
    if (box->isChecked() != checked) box->setChecked(checked);
    box->setEnabled(enabled);
  };
  check(chkCoverWater_, v.CoverWater, form_.coverWaterEnabled);
  check(chkHaveLIT_, v.LITtextures, form_.haveLITEnabled);
  check(chkNewBlock_, v.NewBlock, true);
  check(chkUseOverlays_, v.UseOverlays, form_.useOverlaysEnabled);
  check(chkLITonly_, v.LITonly, true);
}

// Catches everything, so no exception from a command leaves the Qt event handler.
void TfrmMain::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& e) {
    dialogs_->ShowError(this, e.what());
  } catch (...) {
    dialogs_->ShowError(this, "Unknown error");
  }
}

bool TfrmMain::Busy() {
  if (!workerThread_) return false;
  ShowBusyMessage();
  return true;
}

void TfrmMain::ShowBusyMessage() { dialogs_->ShowMessage(this, "Please wait until the current operation is complete"); }

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // A press on the window's background, not on any control.
  if (watched == client_ && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    // Only a click on empty background is checked: while busy it shows the wait message, and the
    // event is always passed on.
    if (!client_->childAt(press->position().toPoint())) Guarded([this] { Busy(); });
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- FormUi ----

std::optional<std::string> TfrmMain::AskSaveFileName(const std::string& title, const std::string& filter) {
  return dialogs_->AskSaveFileName(this, title, filter);
}

std::optional<std::string> TfrmMain::AskOpenFileName(const std::string& title, const std::string& filter) {
  return dialogs_->AskOpenFileName(this, title, filter, std::string());
}

bool TfrmMain::AskYesNo(const std::string& caption, const std::string& text) {
  return dialogs_->AskYesNo(this, caption, text);
}

void TfrmMain::AddLogLine(const std::string& text, bool showAsStatus) {
  frmMsg_->Append(text);
  if (showAsStatus) lblStatus_->setText(Q(StatusText(text)));
}

const std::vector<std::string>& TfrmMain::MessageLog() const { return frmMsg_->Lines(); }

// ---- Run side ----

void TfrmMain::ApplyProgress(int position, int maximum, int step) {
  progress_.Set(position, maximum, step);
  // A maximum of 0 would make the widget show a busy animation instead of an empty bar.
  ProgressBar_->setRange(0, std::max(1, progress_.Maximum()));
  ProgressBar_->setValue(progress_.Position());
}

void TfrmMain::StepProgressBar() {
  progress_.Step();
  ProgressBar_->setValue(progress_.Position());
}

// The run receives copies made only when validation succeeds, so edits made in the window during
// the run do not reach it.
bool TfrmMain::RunValidation(JobParameters& runParams, ToolPaths& runPaths) {
  const bool ok = ValidateFields(form_.values, paths_,
                                 [this](const std::string& text, bool showAsStatus) { AddLogLine(text, showAsStatus); });
  flags_.ValidationOK = ok;
  if (ok) {
    runParams = form_.values;
    runPaths = paths_;
  }
  return ok;
}

void TfrmMain::LoadBatchJob(const std::string& jobFileName) {
  ReadInputFile(jobFileName, true, form_, paths_, *this);
}

void TfrmMain::TerminateThread(TMyThread&) {
  if (flags_.CancelRequested) AddLogLine("File generation canceled by user!", true);
  workerThread_ = nullptr;
  // Queued so that the close happens after this callback returns; closeEvent then finds
  // workerThread_ empty and accepts.
  if (quitWhenIdle_) QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TfrmMain::StartRun(const std::string& mode) {
  runMode_ = mode;
  WorkerSettings settings;
  settings.RunMode = runMode_;
  settings.BatchFileName = batchFileName_;
  settings.xplaneDriver = config_.xplaneDriver;
  settings.ac3dDriver = config_.ac3dDriver;
  settings.debugDir = config_.debugDir;
  settings.dataDir = SettingsFolderName(config_.programDir);
  auto* thread = new TMyThread(*this, *this, flags_, std::move(settings));
  workerThread_ = thread;
  // lastThread_ outlives workerThread_ so the destructor can still wait for the thread.
  lastThread_ = thread;
  thread->start();
  // The body cannot end before this handler returns (its first callback waits for this
  // thread), so a thread not running here never started: without this the window would
  // stay busy for good.
  if (!thread->isRunning()) {
    workerThread_ = nullptr;
    delete thread;
    throw RunError("Cannot start the run: no thread could be created");
  }
}

void TfrmMain::StartBatchFromCommandLine() {
  if (Busy()) return;
  const CommandLine args(config_.arguments);
  // "-b" or "--b" takes precedence over "--batch"; "--batch=jobs.txt" gives "jobs.txt".
  batchFileName_ = args.Present("b") ? args.Value("b") : args.Value("batch");
  if (batchFileName_.empty()) {
    dialogs_->ShowMessage(this, "You entered an empty batch file name");
    return;
  }
  StartRun("batch");
}

// ---- Tool paths ----

std::string TfrmMain::SelectToolPath(const std::string& kind) {
  if (kind == "X-Plane") {
    const auto chosen = dialogs_->AskFolder(this, "Select the " + kind + " folder", paths_.XPlanePath);
    // A cancelled dialog keeps the current path. Any kind other than the two named ones selects
    // SevenZipPath.
    return chosen ? *chosen : paths_.XPlanePath;
  }
  if (kind == "DSFTool") {
    const auto chosen =
        dialogs_->AskOpenFileName(this, "Select the " + kind + " executable", std::string(), paths_.DSFToolPath);
    return chosen ? *chosen : paths_.DSFToolPath;
  }
  const auto chosen = dialogs_->AskOpenFileName(this, "Select the " + kind + " executable (7za or 7zr)",
                                                std::string(), paths_.SevenZipPath);
  return chosen ? *chosen : paths_.SevenZipPath;
}

void TfrmMain::SaveToolPaths() {
  Guarded([this] { SavePathsFile(pathsFileName_, paths_, *this); });
}

void TfrmMain::ShowToolPaths() {
  txtXPlanePath_->setText(Q(paths_.XPlanePath));
  if (frmPaths_) frmPaths_->ShowPaths(paths_.DSFToolPath, paths_.SevenZipPath);
}

// ---- Commands ----

void TfrmMain::ReadInputClick() {
  if (Busy()) return;
  // A failed read may already have changed paths_ and form_, so the paths and overlay flag are
  // refreshed in both cases and the error goes on to Guarded.
  try {
    ReadInputFile(std::string(), false, form_, paths_, *this);
  } catch (...) {
    ShowToolPaths();
    UpdateOverlayFlag(form_, flags_);
    throw;
  }
  ShowToolPaths();
  UpdateOverlayFlag(form_, flags_);
}

void TfrmMain::SaveInputClick() {
  if (Busy()) return;
  SaveInputFile(form_, paths_, *this);
}

void TfrmMain::ResetClick() {
  if (Busy()) return;
  ResetForm(form_, *this);
}

void TfrmMain::BatchClick() {
  if (Busy()) return;
  const auto chosen = dialogs_->AskOpenFileName(this, "Select a batch input file (*.txt)", "*.txt", std::string());
  // A cancelled dialog starts nothing.
  if (!chosen) return;
  batchFileName_ = *chosen;
  StartRun("batch");
}

void TfrmMain::GenerateClick(const std::string& mode) {
  if (Busy()) return;
  StartRun(mode);
}

void TfrmMain::XPlanePathClick() {
  if (Busy()) return;
  paths_.XPlanePath = SelectToolPath("X-Plane");
  txtXPlanePath_->setText(Q(paths_.XPlanePath));
  SaveToolPaths();
}

void TfrmMain::PathsClick() {
  if (Busy()) return;
  frmPaths_->show();
  frmPaths_->raise();
  frmPaths_->activateWindow();
}

void TfrmMain::UseOverlaysChange() {
  if (Busy()) return;
  UpdateOverlayFlag(form_, flags_);
}

void TfrmMain::CancelClick() {
  // Only raises the flag; the worker checks it between steps.
  flags_.CancelRequested = true;
  AddLogLine("Canceling ...", true);
}

void TfrmMain::AboutClick() { dialogs_->ShowMessage(this, AboutText()); }

void TfrmMain::ExitClick() { close(); }

void TfrmMain::ShowMessagesClick() {
  frmMsg_->show();
  frmMsg_->raise();
  frmMsg_->activateWindow();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // Before the cancel: a worker that clears the cancel at its start still sees this.
  flags_.QuitRequested = true;
  if (workerThread_) {
    // Ending mid-step would leave a tool running and work folders behind: ask the run to
    // stop and end the program when it has. A repeated request (a second signal) adds nothing.
    if (!quitWhenIdle_) {
      quitWhenIdle_ = true;
      CancelClick();
    }
    event->ignore();
    return;
  }
  // With no run going, the helper windows close and the quit hook ends the application.
  event->accept();
  frmMsg_->close();
  frmPaths_->close();
  config_.quit();
}

}  // namespace qvn::app
