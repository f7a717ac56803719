#include "app/quit_signals.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "app/app_test_support.h"

namespace qvn::app {
namespace {

using namespace testing;

TEST(QuitSignals, EachQuitSignalReachesTheWindowsThreadFromAnyThread) {
  App();
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    struct sigaction before {};
    sigaction(signalNumber, nullptr, &before);
    {
      int calls = 0;
      QuitSignals quitSignals([&calls] {
        EXPECT_EQ(QThread::currentThread(), App().thread());
        ++calls;
      });
      // raise() delivers to the calling thread: here a thread standing in for the worker.
      std::thread([signalNumber] { ::raise(signalNumber); }).join();
      ASSERT_TRUE(WaitUntil([&calls] { return calls == 1; }));
      // A second signal while the program is ending is served the same way.
      ::raise(signalNumber);
      ASSERT_TRUE(WaitUntil([&calls] { return calls == 2; }));
    }
    struct sigaction after {};
    sigaction(signalNumber, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the old disposition is not back";
  }
}

}  // namespace
}  // namespace qvn::app
