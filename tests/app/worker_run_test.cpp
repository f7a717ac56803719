/*
 * Drives whole runs through ShellFixture. A click or menu item starts a worker thread that calls
 * the injected RunDriver, and its log and progress callbacks come back to the window's thread.
 * Each test waits for the window to go idle, then compares the message log, status label, flags
 * and recorded dialog answers. The cases cover validation, busy answers, cancel at several moments
 * (including while a tool runs), exit and close, errors, progress clamping, a thread that cannot
 * be created, and batches from the menu and the command line.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMouseEvent>
#include <QProgressBar>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "app/shell_fixture.h"
#include "app/worker_thread.h"
#include "params/input_file.h"
#include "params/log_text.h"
#include "params/run_error.h"
#include "params/text_file.h"
#include "process/tool_process.h"
#include "process/tool_process_scope.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the address sanitizer through __has_feature; GCC defines __SANITIZE_ADDRESS__, so
// the later #if checks both.
#define QVN_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QVN_HAS_ADDRESS_SANITIZER
#define QVN_HAS_ADDRESS_SANITIZER 0
#endif

namespace qvn::app {
namespace {

using namespace testing;

using WorkerRun = ShellFixture;

// After a failed run the log ends with ErrorLine, SupportLine and then the error's own text.
const std::string ErrorLine = "An error occurred! See Messages for more info.";
const std::string SupportLine =
    "Please send this log to \"support@quorvane.example\" with the subject \"QVN error log\" so this problem "
    "can be analyzed and fixed.";
// The last log line and the status text after a cancelled run or batch.
const std::string CanceledLine = "File generation canceled by user!";

// A run driver whose tool writes its pid to pidFile and then hangs until it is stopped.
RunDriver HangingToolDriver(const std::filesystem::path& pidFile) {
  return [pidFile](qvn::Run& run) {
    ToolProcessScope scope(run, MakeToolProcess());
    run.Log("job started", false);
    // The shell writes its own pid ($$) to the file passed as $0, then exec replaces it with
    // sleep, so the pid in the file is the process a cancel must stop.
    run.toolProcess->SetCommandLine({"/bin/sh", "-c", "echo $$ > \"$0\"; exec sleep 30", pidFile.string()});
    run.toolProcess->Execute();
    // The cancel tests expect this line never to appear: Execute does not return normally once the
    // tool is stopped.
    run.Log("job ended", false);
  };
}

TEST_F(WorkerRun, GenerateWithEmptyFieldsLogsTheValidationMessage) {
  Make({}, ValidatingDriver());
  Click("btnGenerateXPlane");
  // The run is on its thread right after the click, before validation has even run.
  EXPECT_NE(main->WorkerThread(), nullptr);
  ASSERT_TRUE(Idle());
  const std::string message =
      "One or more of the fields is empty, please complete the form before attempting to the generate the "
      "scenery files.";
  // Validation fails here, so its message is the only log line.
  EXPECT_EQ(Log(), (std::vector<std::string>{message}));
  EXPECT_EQ(Status(), StatusText(message));
  EXPECT_FALSE(main->Flags().ValidationOK);
  EXPECT_EQ(main->Progress().Maximum(), 100);
}

TEST_F(WorkerRun, CommandsWithABusyTestAnswerWhileARunIsActive) {
  Gate gate;
  Make({}, gate.Driver());
  Click("btnGenerateXPlane");
  ASSERT_TRUE(WaitUntil([&] { return gate.entered.load(); }));
  auto* overlays = Find<QCheckBox>("chkUseOverlays");

  Click("btnGenerateXPlane");
  Trigger("mnuGenerateXPlane");
  Trigger("mnuGenerateAC3D");
  Trigger("mnuBatch");
  Click("btnReadInput");
  Trigger("mnuReadInputFile");
  Click("btnSaveInput");
  Trigger("mnuSaveInputFile");
  Trigger("mnuReset");
  Click("btnXPlanePath");
  Trigger("mnuPaths");
  overlays->click();
  // Thirteen attempts in all: eleven clicks or triggers, the overlays box and this press on the
  // central widget.
  QWidget* client = main->centralWidget();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(620, 230), client->mapToGlobal(QPointF(620, 230)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(client, &press);
  // Each busy-tested attempt gets one BusyText message and does nothing else.
  EXPECT_EQ(dialogs.messages, std::vector<std::string>(13, BusyText));
  // No busy command got as far as opening a file dialog.
  EXPECT_TRUE(dialogs.titles.empty());
  EXPECT_FALSE(main->PathsWindow().isVisible());
  // The box keeps its new state; the flag keeps its value until a change while idle.
  EXPECT_TRUE(overlays->isChecked());
  EXPECT_FALSE(main->Flags().UseOverlaysFlag);

  // Commands without a busy test keep working.
  dialogs.messages.clear();
  Trigger("mnuAbout");
  Trigger("mnuShowMessages");
  Click("chkLITonly");
  Find<QComboBox>("cmboMethod")->setCurrentIndex(1);
  // The queued empty answer makes the DSFTool path dialog end without a path. The one message that
  // follows is a normal message, not BusyText.
  dialogs.fileAnswers.push_back(std::nullopt);
  Click("btnDSFToolPath");
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0], BusyText);
  EXPECT_TRUE(main->MessageWindow().isVisible());
  // Clicking chkLITonly disabled these two boxes even with a run active.
  EXPECT_FALSE(Find<QCheckBox>("chkHaveLIT")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>("chkCoverWater")->isEnabled());
  EXPECT_TRUE(Logged("Paths file saved"));

  gate.release = true;
  ASSERT_TRUE(Idle());
  // A released gate ends normally, so no cancel line is logged.
  EXPECT_FALSE(Logged(CanceledLine));
  dialogs.messages.clear();
  // Once idle, mnuPaths opens the paths window instead of answering busy.
  Trigger("mnuPaths");
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(main->PathsWindow().isVisible());
}

TEST_F(WorkerRun, CancelStopsTheRunAndTheEndHandlerSaysSo) {
  Gate gate;
  Make({}, gate.Driver());
  Click("btnGenerateXPlane");
  ASSERT_TRUE(WaitUntil([&] { return Logged("job started"); }));
  Click("btnCancel");
  ASSERT_TRUE(Idle());
  // "Canceling ..." comes from the window's thread, between the two gate lines; the gate loop then
  // sees the cancel.
  EXPECT_EQ(Log(), (std::vector<std::string>{"job started", "Canceling ...", "job ended", CanceledLine}));
  EXPECT_EQ(Status(), CanceledLine);
}

TEST_F(WorkerRun, CancelBeforeTheBodyStartsHasNoEffect) {
  Gate gate;
  Make({}, gate.Driver());
  Click("btnGenerateXPlane");
  // The body has not yet cleared the flags: its first callback waits for this thread.
  Click("btnCancel");
  ASSERT_TRUE(WaitUntil([&] { return gate.entered.load(); }));
  EXPECT_FALSE(main->Flags().CancelRequested);
  gate.release = true;
  ASSERT_TRUE(Idle());
  // The Canceling line is logged first, yet no CanceledLine follows, since the run ended by
  // release.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Canceling ...", "job started", "job ended"}));
}

TEST_F(WorkerRun, CancelStopsARunningToolAndTheRunEndsAsACancel) {
  const auto pidFile = dir.path() / "tool.pid";
  Make({}, HangingToolDriver(pidFile));
  Click("btnGenerateXPlane");
  ASSERT_TRUE(WaitUntil([&] { return PidInFile(pidFile) > 0; }));
  Click("btnCancel");
  ASSERT_TRUE(Idle());
  // "job ended" is missing because Execute did not return normally after the tool was stopped.
  EXPECT_EQ(Log(), (std::vector<std::string>{"job started", "Canceling ...", CanceledLine}));
  EXPECT_FALSE(main->Flags().RunFailed);
  // Signal 0 only tests whether the pid exists; a nonzero result means the sleep process is gone.
  EXPECT_NE(::kill(PidInFile(pidFile), 0), 0) << "the tool still runs";
}

TEST_F(WorkerRun, ExitOrCloseInTheFirstMomentsOfARunCancelsIt) {
  const std::function<void(WorkerRun&)> endings[] = {
      [](WorkerRun& t) { t.Trigger("mnuExit"); },
      [](WorkerRun& t) { t.main->close(); },
  };
  for (const auto& quit : endings) {
    Gate gate;
    Make({}, gate.Driver());
    Click("btnGenerateXPlane");
    // The body has not yet cleared the flags: its first callback waits for this thread.
    quit(*this);
    ASSERT_TRUE(Idle()) << "the run went on";
    // Unlike the Cancel click in the earlier test, an exit or close at this moment survives the
    // body's start: the gate sees the cancel and the run ends as cancelled.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Canceling ...", "job started", "job ended", CanceledLine}));
    // The quit request is made once, only after the run has finished.
    EXPECT_TRUE(WaitUntil([&] { return quits == 1; }));
    // The window is dropped before the next ending builds a new one.
    main.reset();
    quits = 0;
  }
}

// The AC3D item of the Generate menu on an X-Plane 9 tree, with the DSFTool stand-in.
TEST_F(WorkerRun, AC3DMenuWritesTheTileModelBesideThePathSettingsFile) {
  // QVN_DSFTOOL_STANDIN names the DSFTool executable used below; the test is skipped when it is
  // empty.
  if (std::string(QVN_DSFTOOL_STANDIN).empty()) GTEST_SKIP() << "no DSFTool stand-in built";
  namespace fs = std::filesystem;
  const fs::path xplane = dir.path() / "X-Plane 9";
  const fs::path source = xplane / "Global Scenery" / "-global terrain-" / "Earth nav data" / "+30-090";
  fs::create_directories(xplane / "Custom Scenery");
  fs::create_directories(source);
  // DSF text for the tile west -89 to -88, south 33 to 34, with one patch of two triangles
  // spanning it at elevation 150.
  std::string text =
      "A\n800\nDSF2TEXT\n\nPROPERTY sim/west -89\nPROPERTY sim/east -88\nPROPERTY sim/north 34\n"
      "PROPERTY sim/south 33\nTERRAIN_DEF terrain_Water\nTERRAIN_DEF lib/a.ter\nBEGIN_PATCH 1 0.0 -1.0 1 5\n"
      "BEGIN_PRIMITIVE 0\n";
  for (const char* corner : {"-89 33", "-88 33", "-88 34", "-89 33", "-88 34", "-89 34"})
    text += std::string("PATCH_VERTEX ") + corner + " 150 0 0\n";
  WriteFile(dir.path() / "source.txt", text + "END_PRIMITIVE\nEND_PATCH\n");
  auto converter = MakeToolProcess();
  // Converts the text into +33-089.dsf in the +30-090 folder of the X-Plane 9 tree, where the run
  // will look for it.
  converter->SetCommandLine(
      {QVN_DSFTOOL_STANDIN, "-text2dsf", (dir.path() / "source.txt").string(), (source / "+33-089.dsf").string()});
  converter->Execute();
  ASSERT_EQ(converter->ExitStatus(), 0);
  Make();
  // The X-Plane folder, with the same executable given for both tool paths.
  main->Paths() = {xplane.string(), QVN_DSFTOOL_STANDIN, QVN_DSFTOOL_STANDIN};
  Type("txtSceneryName", "KSTF");
  // An area of 0.5 by 0.25 degrees inside the single tile, split into 2 by 1 images.
  Type("txtLonImages", "2");
  Type("txtLatImages", "1");
  Type("txtLonWest", "-88.75");
  Type("txtLonEast", "-88.25");
  Type("txtLatSouth", "33.25");
  Type("txtLatNorth", "33.5");
  Find<QComboBox>("cmboVersion")->setCurrentText("9");

  Trigger("mnuGenerateAC3D");
  ASSERT_TRUE(Idle());

  EXPECT_FALSE(main->Flags().RunFailed);
  // ProgramDir/../../.. resolves to the folder of qvnpaths.dat, so the model lands beside the path
  // settings file.
  const fs::path model = PathsFile().parent_path() / "KSTF_DSF1_AC3D.ac";
  // The third-last and second-last lines are checked, so at least three lines must exist.
  ASSERT_GE(Log().size(), 3u);
  // The path as the program names it, with the doubled separator after its own folder.
  EXPECT_EQ(Log()[Log().size() - 3],
            "AC3D file 1 = " + ProgramDir().string() + "//../../../KSTF_DSF1_AC3D.ac");
  EXPECT_EQ(Log()[Log().size() - 2], "Done! The AC3D file is located in the program directory.");
  EXPECT_EQ(Status(), "Done! The AC3D file is located in the program directory.");
  // The model file must begin with the AC3D header line.
  EXPECT_EQ(ReadText(model).substr(0, 6), "AC3Db\n");
}

TEST_F(WorkerRun, ARunErrorIsCarriedBackToTheBody) {
  Make({}, [](qvn::Run& run) {
    run.Log("before", false);
    throw RunError("Cannot write file /nowhere/x.dsf");
  });
  Click("btnGenerateXPlane");
  ASSERT_TRUE(Idle());
  // The thrown RunError's text follows the two fixed error lines, and the "before" line logged
  // first is kept.
  EXPECT_EQ(Log(), (std::vector<std::string>{"before", ErrorLine, SupportLine, "Cannot write file /nowhere/x.dsf"}));
}

TEST_F(WorkerRun, ProgressCallbacksAreClampedOnTheBar) {
  Make({}, [](qvn::Run& run) {
    // 150 is cut to the old maximum of 100 first, then the maximum becomes 200. Stepping by 30
    // gives 130, both in the model and on the bar.
    run.host.SetProgress(150, 200, 30);
    run.host.StepProgress();
  });
  Click("btnGenerateXPlane");
  ASSERT_TRUE(Idle());
  EXPECT_EQ(main->Progress().Position(), 130);
  EXPECT_EQ(main->Progress().Maximum(), 200);
  EXPECT_EQ(Find<QProgressBar>("ProgressBar")->value(), 130);
  EXPECT_EQ(Find<QProgressBar>("ProgressBar")->maximum(), 200);
}

TEST_F(WorkerRun, ACallbackFromTheWindowsOwnThreadRunsDirectly) {
  Make();
  WorkerSettings settings;
  settings.RunMode = "none";
  // A TMyThread that is never started; its callbacks are called from the window's own thread.
  TMyThread thread(*main, *main, main->Flags(), settings);
  // From the owning thread the log and progress calls take effect at once, before the next line
  // runs.
  thread.LogLine("direct", true);
  thread.SetProgress(5, 10, 1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"direct"}));
  EXPECT_EQ(main->Progress().Position(), 5);
}

TEST_F(WorkerRun, ClosingDuringARunCancelsAndEndsAfterTheRun) {
  Gate gate;
  Make({}, gate.Driver());
  main->show();
  Click("btnGenerateXPlane");
  ASSERT_TRUE(WaitUntil([&] { return gate.entered.load(); }));
  // Closing during a run only requests a cancel; the quit waits until the run has ended.
  main->close();
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(main->Flags().CancelRequested);
  ASSERT_TRUE(Idle());
  ASSERT_TRUE(WaitUntil([&] { return quits == 1; }));
  EXPECT_TRUE(Logged("job ended"));
  EXPECT_TRUE(Logged(CanceledLine));
}

// A thread that cannot be created: the start is reported and the window stays usable.
TEST_F(WorkerRun, ARunWhoseThreadCannotStartIsReportedAndLeavesTheWindowIdle) {
#if defined(__SANITIZE_ADDRESS__) || QVN_HAS_ADDRESS_SANITIZER
  GTEST_SKIP() << "an address-space limit cannot be set beside the sanitizer's shadow memory";
#else
  // The threadsafe style runs the death-test child as a fresh process, so the address-space limit
  // cannot affect the test process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a fresh process, so no stack of an ended thread is at hand for reuse.
  EXPECT_EXIT(
      {
        Make({}, [](qvn::Run& run) { run.Log("ran", false); });
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit old{};
        getrlimit(RLIMIT_AS, &old);
        // Room for the window's small allocations, none for a 4 MiB thread stack.
        rlimit tight = old;
        tight.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1 << 20);
        setrlimit(RLIMIT_AS, &tight);
        Click("btnGenerateXPlane");
        setrlimit(RLIMIT_AS, &old);
        const bool reported = main->WorkerThread() == nullptr && dialogs.errors.size() == 1 &&
                              dialogs.errors[0] == "Cannot start the run: no thread could be created";
        std::filesystem::remove_all(dir.path());
        // A window still busy with a thread that never started could not even close.
        if (!reported) std::_Exit(1);
        Click("btnGenerateXPlane");
        const bool ranAfter = Idle() && dialogs.messages.empty() && Logged("ran");
        main.reset();
        std::_Exit(ranAfter ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

// ---- Batches ----

struct BatchShell : ShellFixture {
  // Writes a job file that passes validation. All three tool paths point at the temporary folder.
  std::string InputFile(const std::string& name, const std::string& scenery, bool useOverlays = false) {
    // A complete job that passes validation.
    JobParameters params;
    params.Scenery = scenery;
    params.LonImages = "2";
    params.LatImages = "2";
    params.LonWest = "-88.5";
    params.LonEast = "-88.25";
    params.LatSouth = "33.5";
    params.LatNorth = "33.75";
    params.UseOverlays = useOverlays;
    const std::string folder = dir.path().string();
    const auto path = dir.path() / name;
    WriteText(path, InputFileText(params, ToolPaths{folder, folder, folder}));
    return path.string();
  }
  std::string BatchFile(const std::string& text) {
    const auto path = dir.path() / "batch.txt";
    WriteText(path, text);
    return path.string();
  }
  // A driver that records the scenery name of every job's copy.
  RunDriver Recorder(std::vector<std::string>& names) {
    // Records the name even when validation fails. names is captured by reference, so the vector
    // must outlive the run.
    return [&names](qvn::Run& run) {
      run.host.RunValidation(run.params, run.paths);
      names.push_back(run.params.Scenery);
    };
  }
};

TEST_F(BatchShell, MenuBatchRunsEveryJobAndAMissingFileTakesTheDefaults) {
  std::vector<std::string> names;
  Make({}, Recorder(names));
  const std::string a = InputFile("a.txt", "Alpha");
  const std::string missing = (dir.path() / "missing.txt").string();
  const std::string c = InputFile("c.txt", "Gamma");
  // The missing file sits between two good jobs, so all three jobs must run.
  dialogs.fileAnswers.push_back(BatchFile(a + "\n" + missing + "\n" + c + "\n"));
  Trigger("mnuBatch");
  EXPECT_EQ(dialogs.titles, (std::vector<std::string>{"Select a batch input file (*.txt)"}));
  EXPECT_EQ(dialogs.filters, (std::vector<std::string>{"*.txt"}));
  ASSERT_TRUE(Idle());
  // The missing file's job still runs, with default parameters and so an empty scenery name.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "", "Gamma"}));
  EXPECT_TRUE(Logged("Reading input file " + missing));
  EXPECT_EQ(main->RunMode(), "batch");
  EXPECT_FALSE(main->Flags().RunFailed);
}

TEST_F(BatchShell, CancelledBatchDialogStartsNothing) {
  Make();
  // No file answer is queued, so the batch dialog ends without a file and nothing starts.
  Trigger("mnuBatch");
  EXPECT_EQ(main->WorkerThread(), nullptr);
  EXPECT_TRUE(Log().empty());
}

TEST_F(BatchShell, AJobFileChangingUseOverlaysGetsTheBusyAnswerAndKeepsTheFlag) {
  std::vector<std::string> names;
  Make({}, Recorder(names));
  // Reading this job file during the batch sets the overlays box while a run is active.
  dialogs.fileAnswers.push_back(BatchFile(InputFile("a.txt", "Alpha", true) + "\n"));
  Trigger("mnuBatch");
  ASSERT_TRUE(Idle());
  // The change is answered like a click during a run: busy message, box checked, flag unchanged.
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{BusyText}));
  EXPECT_TRUE(Find<QCheckBox>("chkUseOverlays")->isChecked());
  EXPECT_FALSE(main->Flags().UseOverlaysFlag);
}

TEST_F(BatchShell, ACancelEndsTheWholeBatch) {
  Gate gate;
  Make({}, gate.Driver());
  const std::string a = InputFile("a.txt", "Alpha");
  dialogs.fileAnswers.push_back(BatchFile(a + "\n" + a + "\n" + a + "\n"));
  Trigger("mnuBatch");
  ASSERT_TRUE(WaitUntil([&] { return gate.entered.load(); }));
  Click("btnCancel");
  ASSERT_TRUE(Idle());
  // The cancel comes in the first job, so only one job starts and its file is read once.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "job started"), 1);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "Reading input file " + a), 1);
  EXPECT_EQ(Log().back(), CanceledLine);
}

TEST_F(BatchShell, ACancelThatStopsAToolEndsTheWholeBatchWithoutErrorLines) {
  const auto pidFile = dir.path() / "tool.pid";
  Make({}, HangingToolDriver(pidFile));
  const std::string a = InputFile("a.txt", "Alpha");
  dialogs.fileAnswers.push_back(BatchFile(a + "\n" + a + "\n" + a + "\n"));
  Trigger("mnuBatch");
  ASSERT_TRUE(WaitUntil([&] { return PidInFile(pidFile) > 0; }));
  Click("btnCancel");
  ASSERT_TRUE(Idle());
  // A cancel that stops a tool still ends the batch after its first file, as a cancel rather than
  // an error.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "Reading input file " + a), 1);
  EXPECT_FALSE(Logged(ErrorLine));
  EXPECT_FALSE(main->Flags().RunFailed);
  EXPECT_EQ(Log().back(), CanceledLine);
}

TEST_F(BatchShell, AJobErrorEndsTheBatchWithTheErrorLines) {
  int jobs = 0;
  Make({}, [&jobs](qvn::Run&) {
    // The second job throws, so the third never runs.
    if (++jobs == 2) throw RunError("Cannot start program DSFTool");
  });
  const std::string a = InputFile("a.txt", "Alpha");
  dialogs.fileAnswers.push_back(BatchFile(a + "\n" + a + "\n" + a + "\n"));
  Trigger("mnuBatch");
  ASSERT_TRUE(Idle());
  EXPECT_EQ(jobs, 2);
  EXPECT_TRUE(main->Flags().RunFailed);
  // The last three log lines must be the error lines.
  const std::vector<std::string> tail(Log().end() - 3, Log().end());
  EXPECT_EQ(tail, (std::vector<std::string>{ErrorLine, SupportLine, "Cannot start program DSFTool"}));
}

TEST_F(BatchShell, AMissingBatchFileEndsWithTheErrorLines) {
  int jobs = 0;
  Make({}, [&jobs](qvn::Run&) { ++jobs; });
  dialogs.fileAnswers.push_back((dir.path() / "none.txt").string());
  Trigger("mnuBatch");
  ASSERT_TRUE(Idle());
  EXPECT_EQ(jobs, 0);
  // The three error lines are the whole log: no job ran.
  ASSERT_EQ(Log().size(), 3u);
  EXPECT_EQ(Log()[0], ErrorLine);
}

TEST_F(BatchShell, CommandLineBatchStartsWhenTheWindowIsShown) {
  // An empty batch file: the run starts but has no jobs, so it logs nothing.
  const std::string batch = BatchFile("");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--batch=" + batch}, std::vector<std::string>{"-b", batch}}) {
    std::vector<std::string> names;
    dialogs.messages.clear();
    Make(args, Recorder(names));
    // The command-line batch waits for the window to be shown.
    EXPECT_EQ(main->WorkerThread(), nullptr);
    main->show();
    ASSERT_TRUE(WaitUntil([&] { return main->RunMode() == "batch"; }));
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(Log().empty());
    // The window is dropped before the next option form builds a new one.
    main.reset();
  }
}

TEST_F(BatchShell, CommandLineBatchWithoutANameStartsNothing) {
  // The long option without a value, the short option without a following argument, and a form
  // with an empty value.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--batch"}, std::vector<std::string>{"-b"}, std::vector<std::string>{"--b="}}) {
    dialogs.messages.clear();
    Make(args);
    main->show();
    // The empty-name message comes after the window is shown, and no run starts.
    ASSERT_TRUE(WaitUntil([&] { return !dialogs.messages.empty(); }));
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"You entered an empty batch file name"}));
    EXPECT_EQ(main->WorkerThread(), nullptr);
    main.reset();
  }
}

}  // namespace
}  // namespace qvn::app
