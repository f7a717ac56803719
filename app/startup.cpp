#include "app/startup.h"

#include <QApplication>

#include <cfenv>

#include "app/main_window.h"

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
  frmMain.show();
  return app.exec();
}

}  // namespace qvn::app
