/*
 * Runs the DSF conversion program at QVN_DSFTOOL_STANDIN as a child process on files in a
 * temporary folder for each test, and compares its output byte for byte with the text expected.
 * Each test writes inputs with Write, runs a command word with an input and output path through
 * Standin or StandinKilledOnceStarted, and reads results back with Read. The program's hooks come
 * from QVN_DSFTOOL_* environment variables, which a child inherits when it starts, so each must be
 * set before the call it should affect; TearDown unsets all of them so none reach the next test.
 * The cases cover text round trips, unreadable DSFs reported through the result line, rejected
 * text, and the log, capture, fail, result-code and fault hooks.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "process/dsf_check.h"
#include "process/tool_process.h"

// The process environment, passed to posix_spawn so that variables set with setenv reach the
// spawned program.
extern char** environ;

namespace qvn {
namespace {

namespace fs = std::filesystem;

// Smallest text the tests accept: bounds of -89 to -88 and 33 to 34, HEIGHTS, three definitions
// and one patch with a three-vertex primitive. The first vertex's elevation of -32768 sits exactly
// at the HEIGHTS offset, and normals and texture coordinates stay within [-1,1] and [0,1]; the
// faulty-text cases each break one of these.
const std::string kBase =
    "A\n800\nDSF2TEXT\n\n# a comment line\n"
    "PROPERTY sim/west -89\nPROPERTY sim/east -88\nPROPERTY sim/north 34\nPROPERTY sim/south 33\n"
    "HEIGHTS 1.0 -32768.0\n"
    "TERRAIN_DEF terrain_Water\nTERRAIN_DEF lib/g10/a.ter\nPOLYGON_DEF polygons/p.pol\n"
    "BEGIN_PATCH 1 0.0 -1.0 1 7\n"
    "BEGIN_PRIMITIVE 1\n"
    "PATCH_VERTEX -88.5 33.5 -32768 0 0 0 0\n"
    "PATCH_VERTEX -88.4 33.5 100.5 0.1 -0.2 1 0\n"
    "PATCH_VERTEX -88.5 33.6 12 -1 1 0.5 1\n"
    "END_PRIMITIVE\n"
    "END_PATCH\n";

class DSFToolStandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and separate tests out of each other's
    // folders; remove_all clears whatever an earlier run with the same name left.
    dir_ = fs::temp_directory_path() / ("qvn_standin_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // setenv changes the whole test process's environment, so a hook left set here would change
    // how every later child behaves.
    for (const char* v : {"QVN_DSFTOOL_LOG", "QVN_DSFTOOL_FAIL", "QVN_DSFTOOL_CAPTURE_DIR", "QVN_DSFTOOL_RESULT_CODE",
                          "QVN_DSFTOOL_FAULT", "QVN_DSFTOOL_PIDFILE"})
      ::unsetenv(v);
    fs::remove_all(dir_);
  }

  // Maps a bare file name to its full path inside dir_.
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& content) const {
    // Binary mode writes line ends exactly as given, which the CR LF input depends on.
    std::ofstream(P(name), std::ios::binary) << content;
  }
  std::string Read(const std::string& name) const {
    // A file that is missing yields an empty string, because nothing is copied from a stream that
    // failed to open; the pid-file wait relies on this.
    std::ifstream in(P(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs the stand-in with its standard error kept in the file "stderr".
  int Standin(const std::string& command, const std::string& in, const std::string& out) {
    auto process = MakeToolProcess();
    // Runs the program through sh with its paths as positional parameters, so a path with a space
    // reaches it as one word. exec replaces the shell, so the status is the program's own, and its
    // standard error goes to the file "stderr".
    process->SetCommandLine({"/bin/sh", "-c", "exec \"$0\" \"$1\" \"$2\" \"$3\" 2>\"$4\"", QVN_DSFTOOL_STANDIN,
                             command, in, out, P("stderr")});
    process->Execute();
    return process->ExitStatus();
  }

  // Starts the stand-in in a process group of its own, as the run starts its tools, waits
  // until its pid file names it, ends it with SIGTERM and returns how it ended (-signal).
  int StandinKilledOnceStarted(const std::string& command, const std::string& in, const std::string& out) {
    // argv holds pointers into words, so words must stay alive until posix_spawn has used them.
    std::vector<std::string> words = {QVN_DSFTOOL_STANDIN, command, in, out};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // Default handling and no blocked signals, whatever the test program inherited.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A process group id of 0 makes the child lead a new group whose id is its own pid.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // posix_spawn ignores the group, mask and default-signal settings unless these flags are set.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting errno, and it does not search PATH,
    // so QVN_DSFTOOL_STANDIN must be a path. Returning 0 on failure makes the caller's status
    // check fail as well.
    const int rc = posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
      ADD_FAILURE() << "cannot start the stand-in: " << rc;
      return 0;
    }
    // The pid file must hold the pid and a newline; it is polled every 5 ms for up to 60 seconds,
    // and an empty or partly written file keeps the loop waiting.
    const std::string expected = std::to_string(pid) + "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Read("tool.pid") != expected && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Read("tool.pid"), expected);
    // Still running after its pid file is written: waitpid finds nothing to reap yet.
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0);
    ::kill(pid, SIGTERM);
    // Retries only when a signal interrupts the wait, so that status describes how the child
    // ended.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by signal N gives -N and a normal end gives the exit code, the same form that the
    // fault cases' status field uses.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
  }

  fs::path dir_;
};

TEST_F(DSFToolStandinTest, TextRoundTripsThroughItsOwnDSFContainer) {
  // CR LF line ends, comments, runs of blanks and tabs, a definition after the body and a
  // raster: the text written back is the normalised form.
  std::string text = kBase + "RASTER_DEF elevation\n"
                             "RASTER_DATA version=1 bpp=2 flags=5 width=2 height=1 scale=1.0 offset=0.0 " +
                     P("in.raw") + "\nOBJECT_DEF   obj/a.obj  # trailing comment\n";
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c == ' ' ? ' ' : c);
  // Puts blanks and a tab before and inside the first 14 characters, "BEGIN_PATCH 1 ", to show
  // that leading and repeated whitespace is accepted.
  crlf.replace(crlf.find("BEGIN_PATCH 1 "), 14, "  \tBEGIN_PATCH\t1   ");
  Write("in.txt", crlf);
  // A raster of width 2, height 1 and bpp=2 takes 2 x 1 x 2 = 4 bytes.
  Write("in.raw", std::string("\x01\x00\xff\x7f", 4));

  ASSERT_EQ(Standin("-text2dsf", P("in.txt"), P("t.dsf")), 0) << Read("stderr");
  // A DSF container starts with the eight characters XPLNEDSF.
  EXPECT_EQ(Read("t.dsf").substr(0, 8), "XPLNEDSF");
  // The double-dash spelling --dsf2text is accepted as well as -dsf2text.
  ASSERT_EQ(Standin("--dsf2text", P("t.dsf"), P("t.dsf.txt")), 0);
  // Normal form: the header becomes "I" and a version note, input comments are dropped, file and
  // pool notes and DIVISIONS 8 are added, OBJECT_DEF comes before POLYGON_DEF, and numbers get 6
  // or 9 decimals. The raster path is renamed after the output text, and a result-code line ends
  // the text.
  EXPECT_EQ(Read("t.dsf.txt"),
            "I\n800 written by DSFTool 2.4.0-b1\nDSF2TEXT\n\n# file: " + P("t.dsf") +
                "\n\n# pool 0: 1 patches\n# ter_pools found: 1\n"
                "DIVISIONS 8\nHEIGHTS 1.000000 -32768.000000  # max encodeable 32767.000000\n"
                "PROPERTY sim/west -89\nPROPERTY sim/east -88\nPROPERTY sim/north 34\nPROPERTY sim/south 33\n"
                "TERRAIN_DEF terrain_Water\nTERRAIN_DEF lib/g10/a.ter\nOBJECT_DEF obj/a.obj\n"
                "POLYGON_DEF polygons/p.pol\nRASTER_DEF elevation\n"
                "RASTER_DATA version=1 bpp=2 flags=5 width=2 height=1 scale=1.0 offset=0.0 " +
                P("t.dsf.txt") + ".elevation.raw\n"
                "BEGIN_PATCH 1 0.000000 -1.000000 1 7\nBEGIN_PRIMITIVE 1\n"
                "PATCH_VERTEX -88.500000000 33.500000000 -32768.000000000 0.000000000 0.000000000 0.000000000 0.000000000\n"
                "PATCH_VERTEX -88.400000000 33.500000000 100.500000000 0.100000000 -0.200000000 1.000000000 0.000000000\n"
                "PATCH_VERTEX -88.500000000 33.600000000 12.000000000 -1.000000000 1.000000000 0.500000000 1.000000000\n"
                "END_PRIMITIVE\nEND_PATCH\n# Result code: 0\n");
  // The raster comes back unchanged in its own file beside the output text.
  EXPECT_EQ(Read("t.dsf.txt.elevation.raw"), std::string("\x01\x00\xff\x7f", 4));

  // The text it writes converts again to the same DSF.
  ASSERT_EQ(Standin("-text2dsf", P("t.dsf.txt"), P("u.dsf")), 0) << Read("stderr");
  // Converting the normal form again gives the same DSF, byte for byte.
  EXPECT_EQ(Read("u.dsf"), Read("t.dsf"));
}

TEST_F(DSFToolStandinTest, DSFItCannotReadGivesResultCodeAndExitZero) {
  Write("packed.dsf", std::string("7z\xbc\xaf\x27\x1c", 6) + "rest");
  Write("empty.dsf", "");
  // The lambda writes ok.txt before the call and passes its path in, giving a valid DSF to corrupt
  // below.
  ASSERT_EQ(Standin("-text2dsf", [&] { Write("ok.txt", kBase); return P("ok.txt"); }(), P("ok.dsf")), 0);
  std::string bad = Read("ok.dsf");
  // Flipping the low bit of the middle byte keeps the length but corrupts the content (code 14),
  // while the first 20 bytes alone give code 4.
  bad[bad.size() / 2] ^= 1;
  Write("bad.dsf", bad);
  Write("short.dsf", Read("ok.dsf").substr(0, 20));
  struct Case {
    const char* dsf;
    int code;
  } cases[] = {{"missing.dsf", 1}, {"packed.dsf", 5}, {"empty.dsf", 5}, {"bad.dsf", 14}, {"short.dsf", 4}};
  for (const Case& c : cases) {
    // Each unreadable input still exits 0; the failure shows only in the result-code line that
    // follows the header.
    EXPECT_EQ(Standin("-dsf2text", P(c.dsf), P("out.txt")), 0) << c.dsf;
    EXPECT_EQ(Read("out.txt"), "I\n800 written by DSFTool 2.4.0-b1\nDSF2TEXT\n\n# file: " + P(c.dsf) +
                                   "\n\n# Result code: " + std::to_string(c.code) + "\n")
        << c.dsf;
  }
}

TEST_F(DSFToolStandinTest, FaultyTextIsRejectedWithoutWritingTheDSF) {
  const auto replace = [](const std::string& from, const std::string& to) {
    std::string t = kBase;
    // Replaces only the first occurrence, and from must occur, because string::replace throws
    // out_of_range when find returns npos.
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const std::string vertex = "PATCH_VERTEX -88.5 33.6 12 -1 1 0.5 1\n";
  // Replacing the third vertex with these 256 copies gives the primitive 2 + 256 = 258 vertices.
  const std::string strip256 = [&] {
    std::string s;
    for (int i = 0; i < 256; ++i) s += vertex;
    return s;
  }();
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"no west", replace("PROPERTY sim/west -89\n", "")},
      {"west not a number", replace("sim/west -89", "sim/west x")},
      {"vertex outside the tile", replace("-88.5 33.6", "-89.5 33.6")},
      {"elevation below HEIGHTS", replace("HEIGHTS 1.0 -32768.0\n", "")},
      {"normal outside [-1,1]", replace("12 -1 1", "12 -1.5 1")},
      {"texture coordinate outside [0,1]", replace("0.5 1\n", "1.5 1\n")},
      {"strip of 256 vertices", replace(vertex, strip256)},
      {"empty patch", replace("BEGIN_PRIMITIVE 1\n", "BEGIN_PRIMITIVE 1\nEND_PRIMITIVE\nEND_PATCH\nBEGIN_PATCH 1 0 -1 1 7\nBEGIN_PRIMITIVE 1\n")},
      {"vertex with too few values", replace("0.5 1\n", "0.5\n")},
      {"unknown keyword", replace("END_PATCH", "END_PATCH\nPATCH_VERTEXX 1")},
      {"lower-case keyword", replace("END_PATCH", "end_patch")},
      {"patch header short", replace("BEGIN_PATCH 1 0.0 -1.0 1 7", "BEGIN_PATCH 1 0.0 -1.0 1")},
      {"patch header bad count", replace("BEGIN_PATCH 1 0.0 -1.0 1 7", "BEGIN_PATCH 1 0.0 -1.0 1 x")},
      {"polygon header short", kBase + "BEGIN_POLYGON 0 65535\nBEGIN_WINDING\nPOLYGON_POINT -88.5 33.5\nEND_WINDING\nEND_POLYGON\n"},
      {"polygon point count", kBase + "BEGIN_POLYGON 0 65535 4\nBEGIN_WINDING\nPOLYGON_POINT -88.5 33.5 0\nEND_WINDING\nEND_POLYGON\n"},
      {"terrain index beyond definitions", replace("BEGIN_PATCH 1 ", "BEGIN_PATCH 2 ")},
      {"polygon definition beyond definitions", kBase + "BEGIN_POLYGON 1 65535 2\nBEGIN_WINDING\nPOLYGON_POINT -88.5 33.5\nEND_WINDING\nEND_POLYGON\n"},
      {"vertex outside a primitive", replace("END_PRIMITIVE\n", "END_PRIMITIVE\n" + vertex)},
      {"patch not ended", replace("END_PATCH\n", "")},
      {"primitive inside polygon", kBase + "BEGIN_POLYGON 0 65535 2\nBEGIN_PRIMITIVE 0\n"},
      {"list of 4 vertices", replace("BEGIN_PRIMITIVE 1\n", "BEGIN_PRIMITIVE 0\n" + vertex)},
      {"not finite", replace("100.5", "inf")},
      {"huge number", replace("100.5", "1e999")},
      {"line longer than 511", replace("# a comment line", "#" + std::string(520, 'x'))},
  };
  for (const Case& c : cases) {
    // Removing the output first means the exists check reflects only this case's call.
    fs::remove(P("x.dsf"));
    Write("x.txt", c.text);
    // Every rejected text must exit 1, leave no DSF and write a message to standard error.
    EXPECT_EQ(Standin("-text2dsf", P("x.txt"), P("x.dsf")), 1) << c.name;
    EXPECT_FALSE(fs::exists(P("x.dsf"))) << c.name;
    EXPECT_FALSE(Read("stderr").empty()) << c.name;
  }
  // The base text itself, and one with an empty primitive (dropped), are fine.
  Write("x.txt", replace("END_PATCH\n", "BEGIN_PRIMITIVE 2\nEND_PRIMITIVE\nEND_PATCH\n"));
  EXPECT_EQ(Standin("-text2dsf", P("x.txt"), P("x.dsf")), 0) << Read("stderr");
}

TEST_F(DSFToolStandinTest, TestHooksLogFailCaptureAndForceResultCode) {
  Write("a b.txt", kBase);
  fs::create_directories(dir_ / "cap");
  ::setenv("QVN_DSFTOOL_LOG", P("calls.log").c_str(), 1);
  ::setenv("QVN_DSFTOOL_CAPTURE_DIR", P("cap").c_str(), 1);
  ASSERT_EQ(Standin("-text2dsf", P("a b.txt"), P("a.dsf")), 0);
  ASSERT_EQ(Standin("-text2dsf", P("a b.txt"), P("b.dsf")), 0);
  EXPECT_EQ(Read("cap/1_a b.txt"), kBase);
  EXPECT_EQ(Read("cap/2_a b.txt"), kBase);

  ::setenv("QVN_DSFTOOL_FAIL", "b.dsf", 1);
  // A QVN_DSFTOOL_FAIL value that appears in the call's paths makes the call exit 3 without
  // writing output, yet the call is still logged.
  EXPECT_EQ(Standin("-dsf2text", P("b.dsf"), P("b.txt")), 3);
  EXPECT_FALSE(fs::exists(P("b.txt")));
  ::unsetenv("QVN_DSFTOOL_FAIL");

  ::setenv("QVN_DSFTOOL_RESULT_CODE", "3", 1);
  // A forced result code changes only the reported line: the exit stays 0, and the text holds just
  // the header and "Result code: 3".
  EXPECT_EQ(Standin("-dsf2text", P("a.dsf"), P("a.txt")), 0);
  EXPECT_EQ(Read("a.txt"), "I\n800 written by DSFTool 2.4.0-b1\nDSF2TEXT\n\n# file: " + P("a.dsf") +
                               "\n\n# Result code: 3\n");
  // All four calls appear in order, with the space in "a b.txt" kept inside one field.
  EXPECT_EQ(Read("calls.log"), "-text2dsf\t" + P("a b.txt") + "\t" + P("a.dsf") + "\n-text2dsf\t" + P("a b.txt") +
                                   "\t" + P("b.dsf") + "\n-dsf2text\t" + P("b.dsf") + "\t" + P("b.txt") +
                                   "\n-dsf2text\t" + P("a.dsf") + "\t" + P("a.txt") + "\n");
}

TEST_F(DSFToolStandinTest, FaultHooksLeaveWhatAFailingConverterLeaves) {
  Write("in.txt", kBase);
  ASSERT_EQ(Standin("-text2dsf", P("in.txt"), P("whole.dsf")), 0) << Read("stderr");
  ASSERT_EQ(Standin("-dsf2text", P("whole.dsf"), P("whole.txt")), 0);
  const std::string dsf = Read("whole.dsf");
  const std::string text = Read("whole.txt");
  // DSFFileFault returns an empty string for a complete DSF, and the loop below compares other
  // outputs against that.
  EXPECT_EQ(DSFFileFault(P("whole.dsf")), "");
  const std::string resultLine = "# Result code: 0\n";
  ASSERT_TRUE(text.ends_with(resultLine));

  // How much of the normal output a faulting call leaves behind.
  enum Left { kNothing, kFirstHalf, kAll, kAllButResultLine };
  struct Case {
    const char* kind;
    const char* command;
    int status;  // -N for death by signal N
    Left left;
  } cases[] = {
      {"hang", "-text2dsf", -SIGTERM, kNothing},      {"hang", "-dsf2text", -SIGTERM, kNothing},
      {"crash", "-text2dsf", -SIGABRT, kFirstHalf},   {"crash", "-dsf2text", -SIGABRT, kFirstHalf},
      {"half", "-text2dsf", 0, kFirstHalf},           {"half", "-dsf2text", 0, kFirstHalf},
      {"empty", "-text2dsf", 0, kNothing},            {"empty", "-dsf2text", 0, kNothing},
      {"noresult", "-text2dsf", 0, kAll},             {"noresult", "-dsf2text", 0, kAllButResultLine},
  };
  ::setenv("QVN_DSFTOOL_PIDFILE", P("tool.pid").c_str(), 1);
  for (const Case& c : cases) {
    const std::string name = std::string(c.kind) + c.command;
    const bool toDSF = std::string_view(c.command) == "-text2dsf";
    const std::string in = toDSF ? P("in.txt") : P("whole.dsf");
    const std::string outName = toDSF ? "fault.dsf" : "fault.txt";
    const std::string out = P(outName);
    const std::string& normal = toDSF ? dsf : text;
    // Removing the pid file keeps the wait loop from reading the previous case's pid.
    fs::remove(P("tool.pid"));
    fs::remove(out);
    ::setenv("QVN_DSFTOOL_FAULT", (std::string(c.kind) + ":fault.").c_str(), 1);
    // A hanging call never ends by itself, so it is started in its own group and ended with
    // SIGTERM once its pid file shows it is running.
    const int status = std::string_view(c.kind) == "hang" ? StandinKilledOnceStarted(c.command, in, out)
                                                          : Standin(c.command, in, out);
    EXPECT_EQ(status, c.status) << name;
    switch (c.left) {
      case kNothing: EXPECT_FALSE(fs::exists(out)) << name; break;
      // The first half is the first size / 2 bytes of the normal output, for a crash and for
      // "half" alike.
      case kFirstHalf: EXPECT_EQ(Read(outName), normal.substr(0, normal.size() / 2)) << name; break;
      case kAll: EXPECT_EQ(Read(outName), normal) << name; break;
      case kAllButResultLine:
        // For dsf2text, "noresult" leaves all the text except the final result-code line.
        EXPECT_EQ(Read(outName), text.substr(0, text.size() - resultLine.size())) << name;
        break;
    }
    if (toDSF && c.left != kNothing) {
      // Among the DSFs left behind, only a complete one passes DSFFileFault.
      EXPECT_EQ(DSFFileFault(out).empty(), c.left == kAll) << name;
    }
  }
  // A call the fault's text does not name works normally.
  ASSERT_EQ(Standin("-text2dsf", P("in.txt"), P("other.dsf")), 0);
  // With the fault still set, an output whose name does not match gives the same DSF as the
  // fault-free run.
  EXPECT_EQ(Read("other.dsf"), dsf);
}

}  // namespace
}  // namespace qvn
