#include "app/startup.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cfenv>

#include "app/main_window.h"
#include "app/quit_signals.h"

namespace qvn::app {

void PrepareFloatingPoint() {
  std::fesetround(FE_TONEAREST);
#if defined(__GLIBC__)
  fedisableexcept(FE_ALL_EXCEPT);
#endif
}

int MainProgram(int argc, char* argv[]) {
  PrepareFloatingPoint();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quorvane");

  ShellConfig config;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) config.arguments.push_back(args[i].toStdString());
  config.programDir = QCoreApplication::applicationDirPath().toStdString();

  TfrmMain frmMain(std::move(config));
  // A quit signal is an Exit: a run is cancelled, its tool stopped and its work files
  // removed before the program ends. Installed before any run can start.
  QuitSignals quitSignals([&frmMain] { frmMain.close(); });
  frmMain.show();
  // tools/screenshot.sh: save what the screen shows once the window is up, then end.
  const QString shotFile = qEnvironmentVariable("QVN_SCREENSHOT");
  if (!shotFile.isEmpty()) {
    QTimer::singleShot(1500, &frmMain, [&frmMain, shotFile] {
      frmMain.screen()->grabWindow(0).save(shotFile);
      QCoreApplication::quit();
    });
  }
  return app.exec();
}

}  // namespace qvn::app
