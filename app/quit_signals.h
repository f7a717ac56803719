#pragma once
// SIGTERM, SIGINT and SIGHUP end the program the way Exit does.
#include <QObject>

#include <signal.h>

#include <functional>

class QSocketNotifier;

namespace qvn::app {

// While it lives, each of the three signals calls onQuit on the thread that made it
// (the window's). The handler only writes a byte to a pipe, so a signal may land on any
// thread, the worker's included, and a repeated one only calls onQuit again. One at a time.
class QuitSignals : public QObject {
  Q_OBJECT

 public:
  explicit QuitSignals(std::function<void()> onQuit);
  ~QuitSignals() override;
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  void Drain();

  std::function<void()> onQuit_;
  int readEnd_ = -1;
  int writeEnd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction old_[3] = {};
  bool installed_ = false;
};

}  // namespace qvn::app
