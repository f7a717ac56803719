#include "app/quit_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace qvn::app {
namespace {

constexpr int QuitSignalNumbers[3] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end for the handler; a lock-free atomic is safe to read there.
std::atomic<int> quitPipe{-1};

extern "C" void OnQuitSignal(int) {
  const int savedErrno = errno;
  const int fd = quitPipe.load();
  const char byte = 'q';
  // A full pipe already holds a request: nothing is lost by a failed write.
  if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
  }
  errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
  int fds[2];
  // Without the pipe the signals keep their default action: the program still ends.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = fds[0];
  writeEnd_ = fds[1];
  quitPipe = writeEnd_;
  notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });

  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted calls on whichever thread took the signal carry on.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) sigaction(QuitSignalNumbers[i], &action, &old_[i]);
  installed_ = true;
}

QuitSignals::~QuitSignals() {
  if (installed_) {
    for (int i = 0; i < 3; ++i) sigaction(QuitSignalNumbers[i], &old_[i], nullptr);
  }
  quitPipe = -1;
  delete notifier_;
  if (readEnd_ >= 0) ::close(readEnd_);
  if (writeEnd_ >= 0) ::close(writeEnd_);
}

void QuitSignals::Drain() {
  char buffer[64];
  while (::read(readEnd_, buffer, sizeof buffer) > 0) {
  }
  if (onQuit_) onQuit_();
}

}  // namespace qvn::app
