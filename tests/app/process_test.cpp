// The program as a process among others: stopped by a signal, in a shell's
// loop too, killed in the middle of a save, held to a file-size limit,
// started without a display.
// Each case runs the real program (or the real program with a scripted user,
// driven_program.cpp) in a child process with the dispositions a shell gives.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/app/child_program.h"
#include "tests/fixtures/file_bytes.h"

namespace {

namespace fs = std::filesystem;
using childtest::Child;
using testtools::readFile;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// What the program's conversions leave in TMPDIR (Qt may keep a runtime folder there).
std::set<std::string> conversionFolders(const fs::path& tmp) {
  std::set<std::string> names;
  for (const std::string& n : namesIn(tmp))
    if (n.starts_with("brindlemark")) names.insert(n);
  return names;
}

// Gone, or a zombie that no one has reaped yet.
bool processGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

bool goneWithin(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 50; ++i) {
    if (processGone(pid)) return true;
    ::usleep(20000);
  }
  return processGone(pid);
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brm-process-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    docs = root / "docs";
    tmp = root / "tmp";
    tools = root / "tools";
    for (const fs::path& p : {docs, tmp, tools, root / "runtime"}) fs::create_directory(p);
    fs::permissions(root / "runtime", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(root); }

  // A stand-in for Ghostscript that sleeps, as a conversion that takes long
  // does, and writes the sleeping process's pid: its own, or, as a wrapper
  // script that runs the real converter would, its child's. A stubborn child
  // ignores SIGTERM, while the wrapper itself ends on it.
  void sleepingConverter(bool wrapper = false, bool stubbornChild = false) {
    const fs::path gs = tools / "gs";
    const std::string pidFile = "'" + (root / "gs.pid").string() + "'";
    const std::string child = "sleep 60 &\necho $! > " + pidFile + "\n";
    std::ofstream(gs) << "#!/bin/sh\n"
                      << (!wrapper        ? "echo $$ > " + pidFile + "\nexec sleep 60\n"
                          : stubbornChild ? "trap '' TERM\n" + child + "trap - TERM\nwait\n"
                                          : child + "wait\n");
    fs::permissions(gs, fs::perms::owner_all);
  }
  pid_t converterPid() {
    pid_t pid = 0;
    for (int i = 0; i < 1000 && pid == 0; ++i) {
      std::ifstream(root / "gs.pid") >> pid;
      if (pid == 0) ::usleep(20000);
    }
    return pid;
  }

  Child::Options options() const {
    Child::Options o;
    o.env["TMPDIR"] = tmp.string();
    o.env["QT_QPA_PLATFORM"] = "offscreen";
    o.env["XDG_RUNTIME_DIR"] = (root / "runtime").string();
    return o;
  }
  Child::Options withStandInConverter() const {
    Child::Options o = options();
    o.env["PATH"] = tools.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
    return o;
  }

  static std::vector<std::string> driven(const std::string& command, const fs::path& target = {}) {
    std::vector<std::string> args{BRM_DRIVEN_PROGRAM, command};
    if (!target.empty()) args.push_back(target.string());
    return args;
  }

  fs::path root, docs, tmp, tools;
};

struct StopCase {
  const char* name;
  int signal;
  bool converting;
  bool wrapper = false;        // the converter is a script that runs another program
  bool stubbornChild = false;  // ... which ignores SIGTERM
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopRequest : public ProcessTest, public ::testing::WithParamInterface<StopCase> {};

// A request to stop ends the program through its event loop as Quit does, and
// then by the signal itself; a conversion that runs is stopped as Cancel stops
// it, everything the converter started with it, and its private folder goes.
TEST_P(StopRequest, EndsTheProgramAndEverythingItStarted) {
  const StopCase& c = GetParam();
  if (c.converting) sleepingConverter(c.wrapper, c.stubbornChild);
  Child child(c.converting ? driven("export", docs / "label.pdf") : driven("idle"),
              c.converting ? withStandInConverter() : options());
  ASSERT_TRUE(child.waitForLine("ready", 30)) << child.output();
  const pid_t converter = c.converting ? converterPid() : 0;
  if (c.converting) {
    ASSERT_GT(converter, 0) << "the converter never started\n" << child.output();
  }

  ASSERT_EQ(::kill(child.pid(), c.signal), 0);
  const std::optional<int> status = child.wait(20);
  ASSERT_TRUE(status) << "the program did not end\n" << child.output();
  // Ended by the signal itself once clean: the program quit as Quit quits it
  // first, which a program that handles no signal would never do.
  EXPECT_EQ(child.countLines("shut down"), 1) << child.output();
  EXPECT_EQ(describe(*status), "signal " + std::to_string(c.signal)) << child.output();
  if (c.converting) {
    EXPECT_TRUE(goneWithin(converter, 5)) << "the converter outlived the program";
    EXPECT_EQ(child.output().find("error:"), std::string::npos) << child.output();
  }
  EXPECT_EQ(conversionFolders(tmp), std::set<std::string>{}) << "a conversion was left in TMPDIR";
  EXPECT_EQ(namesIn(docs), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, StopRequest,
                         ::testing::Values(StopCase{"TermWhileIdle", SIGTERM, false},
                                           StopCase{"IntWhileIdle", SIGINT, false},
                                           StopCase{"HupWhileIdle", SIGHUP, false},
                                           StopCase{"TermDuringAConversion", SIGTERM, true},
                                           StopCase{"IntDuringAConversion", SIGINT, true},
                                           StopCase{"HupDuringAConversion", SIGHUP, true},
                                           StopCase{"TermDuringAWrappedConversion", SIGTERM, true,
                                                    true},
                                           StopCase{"TermDuringAConversionWhoseChildIgnoresIt",
                                                    SIGTERM, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A program whose event loop is stuck cannot act on a request to stop; a
// second request of the same kind ends it as if nothing handled the signal.
TEST_F(ProcessTest, ASecondRequestEndsAFrozenProgramAtOnce) {
  Child child(driven("frozen"), options());
  ASSERT_TRUE(child.waitForLine("ready", 30)) << child.output();
  ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
  EXPECT_FALSE(child.wait(1)) << "a frozen program cannot have quit through its loop";
  ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
  const std::optional<int> status = child.wait(10);
  ASSERT_TRUE(status) << child.output();
  EXPECT_EQ(describe(*status), "signal " + std::to_string(SIGTERM));
  EXPECT_EQ(child.countLines("shut down"), 0) << "a frozen program quit through its loop\n"
                                              << child.output();
}

// Started with its hang-up ignored, as nohup starts it, the program keeps
// running when its terminal closes; other requests still end it.
TEST_F(ProcessTest, AProgramStartedWithNohupOutlivesItsTerminal) {
  Child::Options o = options();
  o.ignoreHangUp = true;
  Child child(driven("idle"), o);
  ASSERT_TRUE(child.waitForLine("ready", 30)) << child.output();
  ASSERT_EQ(::kill(child.pid(), SIGHUP), 0);
  EXPECT_FALSE(child.wait(1)) << "a hang-up ended a program started with nohup";
  ASSERT_EQ(::kill(child.pid(), SIGTERM), 0);
  const std::optional<int> status = child.wait(20);
  ASSERT_TRUE(status) << child.output();
  EXPECT_EQ(child.countLines("shut down"), 1) << child.output();
  EXPECT_EQ(describe(*status), "signal " + std::to_string(SIGTERM)) << child.output();
}

// A shell that runs the program in a loop, as a script going through files
// does, stops its loop at a Ctrl+C in its terminal (SIGINT to the whole
// process group): the program ends by the signal, and the shell sees that.
// Bash stands for the shell here: like an interactive shell, it stops only
// when the program died of the interrupt, not when it exited (dash stops at
// any interrupt, whatever became of the program).
TEST_F(ProcessTest, ACtrlCStopsAShellLoopAroundTheProgram) {
  if (::access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no /bin/bash";
  Child::Options o = options();
  o.newProcessGroup = true;
  const std::string program = "'" + std::string(BRM_DRIVEN_PROGRAM) + "' idle";
  Child shell({"/bin/bash", "-c", "for round in 1 2; do " + program + "; done"}, o);
  ASSERT_TRUE(shell.waitForLine("ready", 30)) << shell.output();
  ASSERT_EQ(::kill(-shell.pid(), SIGINT), 0);
  std::optional<int> status;
  for (int i = 0; i < 20 && !status && shell.countLines("ready") == 1; ++i) status = shell.wait(1);
  EXPECT_EQ(shell.countLines("ready"), 1) << "the loop went on\n" << shell.output();
  ASSERT_TRUE(status) << shell.output();
  EXPECT_EQ(describe(*status), "signal " + std::to_string(SIGINT)) << shell.output();
  EXPECT_EQ(conversionFolders(tmp), std::set<std::string>{});
}

// Killed outright, the program cannot clean up, but the converter it started
// goes with it rather than running on under init.
TEST_F(ProcessTest, TheConverterDiesWithAKilledProgram) {
  sleepingConverter();
  Child child(driven("export", docs / "label.pdf"), withStandInConverter());
  ASSERT_TRUE(child.waitForLine("ready", 30)) << child.output();
  const pid_t converter = converterPid();
  ASSERT_GT(converter, 0) << child.output();
  ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);
  ASSERT_TRUE(child.wait(20));
  EXPECT_TRUE(goneWithin(converter, 5)) << "the converter outlived the program";
}

struct WriteCase {
  const char* name;
  const char* command;
  bool replaces;  // an older file stands at the target
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

const WriteCase kWriteCases[] = {{"SaveAsNewFile", "save-as", false},
                                 {"SaveAsOverAFile", "save-as", true},
                                 {"ExportNewFile", "export", false},
                                 {"ExportOverAFile", "export", true}};

std::string writeCaseName(const ::testing::TestParamInfo<WriteCase>& info) {
  return info.param.name;
}

// A write's target, with the older file in place where the case has one.
class WriteTest : public ProcessTest, public ::testing::WithParamInterface<WriteCase> {
 protected:
  fs::path target() const {
    return docs / (std::string("label.") + (GetParam().command[0] == 's' ? "eps" : "pdf"));
  }
  void putOlderFile() const {
    if (GetParam().replaces) std::ofstream(target()) << "old contents";
  }
  // Nothing of the write stays: the folder holds what it held, as it was.
  void expectTheFolderAsItWas() const {
    if (GetParam().replaces) {
      EXPECT_EQ(namesIn(docs), std::set<std::string>{target().filename().string()});
      EXPECT_EQ(readFile(target()), "old contents");
    } else {
      EXPECT_EQ(namesIn(docs), std::set<std::string>{});
    }
  }
};

class KilledWrite : public WriteTest {};

// Killed once the new bytes are written and before they have a name: the
// folder is as it was, with no temporary file beside the target.
TEST_P(KilledWrite, LeavesTheFolderAsItWas) {
  const WriteCase& c = GetParam();
  putOlderFile();
  Child::Options o = options();
  o.env["BRM_KILL_AT_SYNC_IN"] = docs.string();
  Child child(driven(c.command, target()), o);
  const std::optional<int> status = child.wait(60);
  ASSERT_TRUE(status) << child.output();
  ASSERT_EQ(describe(*status), "signal " + std::to_string(SIGKILL))
      << "the write was never reached\n"
      << child.output();
  expectTheFolderAsItWas();
}

INSTANTIATE_TEST_SUITE_P(Writes, KilledWrite, ::testing::ValuesIn(kWriteCases), writeCaseName);

class KilledNamedWrite : public WriteTest {};

// Where the file system has no unnamed files, a kill during a write leaves the
// hidden temporary beside the target. Whatever the umask, and whatever the
// mode of the file it replaces, that file is its owner's alone: what it holds
// may be a private document.
TEST_P(KilledNamedWrite, LeavesAHiddenFileOnlyItsOwnerCanRead) {
  const WriteCase& c = GetParam();
  putOlderFile();
  if (c.replaces) fs::permissions(target(), fs::perms::all);
  Child::Options o = options();
  o.env["BRM_KILL_AT_SYNC_IN"] = docs.string();
  o.env["BRM_NAMED_TEMPORARY"] = "1";
  o.umask = 0;  // the most open: nothing of the file's mode comes from it
  Child child(driven(c.command, target()), o);
  const std::optional<int> status = child.wait(60);
  ASSERT_TRUE(status) << child.output();
  ASSERT_EQ(describe(*status), "signal " + std::to_string(SIGKILL))
      << "the write was never reached\n"
      << child.output();
  std::set<std::string> others = namesIn(docs);
  if (c.replaces) {
    EXPECT_EQ(others.erase(target().filename().string()), 1u);
    EXPECT_EQ(readFile(target()), "old contents");
  }
  ASSERT_EQ(others.size(), 1u);
  const std::string left = *others.begin();
  EXPECT_TRUE(left.starts_with(".brindlemark-")) << left;
  struct stat st {};
  ASSERT_EQ(::lstat((docs / left).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Writes, KilledNamedWrite, ::testing::ValuesIn(kWriteCases), writeCaseName);

class FileSizeLimit : public WriteTest {};

// A write past the file-size limit fails with the system's reason; the
// program goes on, the user is told, and nothing of the write stays.
TEST_P(FileSizeLimit, FailsWithAMessageAndLeavesNothing) {
  const WriteCase& c = GetParam();
  putOlderFile();
  Child::Options o = options();
  // Large enough for the program's start-up, too small for any document.
  o.fileSizeLimit = 2048;
  Child child(driven(c.command, target()), o);
  const std::optional<int> status = child.wait(60);
  ASSERT_TRUE(status) << child.output();
  EXPECT_EQ(describe(*status), "exit 0") << child.output();
  EXPECT_NE(child.output().find("error: "), std::string::npos) << child.output();
  // Save As names the target; Export names its own file, the first it writes.
  const std::string named = c.command[0] == 's' ? "Cannot write \"" + target().string() + "\""
                                                : "\"label.pdf\" was not exported: Cannot write";
  EXPECT_NE(child.output().find(named), std::string::npos) << child.output();
  EXPECT_NE(child.output().find("File too large"), std::string::npos) << child.output();
  EXPECT_NE(child.output().find("done"), std::string::npos) << child.output();
  expectTheFolderAsItWas();
  EXPECT_EQ(conversionFolders(tmp), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Writes, FileSizeLimit, ::testing::ValuesIn(kWriteCases), writeCaseName);

// An X server of the test's own for a test that needs a working display, on a
// display number that the server finds free and tells once it takes
// connections (-displayfd); none when Xvfb is not installed.
class VirtualScreen {
 public:
  VirtualScreen() {
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
    std::string xvfb;
    for (std::string dir; xvfb.empty() && std::getline(path, dir, ':');)
      if (!dir.empty() && ::access((dir + "/Xvfb").c_str(), X_OK) == 0) xvfb = dir + "/Xvfb";
    if (xvfb.empty()) return;
    installed = true;
    Child::Options o;
    o.discardErrors = true;
    // It writes the display's number once it takes connections.
    server_.emplace(std::vector<std::string>{xvfb, "-displayfd", "1", "-nolisten", "tcp", "-screen",
                                             "0", "640x480x24"},
                    o);
    if (server_->waitForOutput("\n", 30)) {
      const std::string number = server_->output().substr(0, server_->output().find('\n'));
      if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
        display = ":" + number;
    }
  }
  ~VirtualScreen() { stop(); }
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  // Ends the server as a logout does: every client's connection goes. Asked
  // to end, it removes its socket and lock file; one that does not end in
  // time is killed.
  void stop() {
    if (server_ && ::kill(server_->pid(), SIGTERM) == 0) server_->wait(10);
    server_.reset();
  }

  bool installed = false;
  std::string display;  // empty when it did not start

 private:
  std::optional<Child> server_;
};

struct NoDisplayCase {
  const char* name;
  std::map<std::string, std::optional<std::string>> env;
  const char* said;                // what the line says is wrong
  const char* shown;               // how it names the display, and Qt's reason
  bool onAWorkingDisplay = false;  // DISPLAY names a running X server
};
void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

class NoDisplay : public ProcessTest, public ::testing::WithParamInterface<NoDisplayCase> {};

// Started where no window can be shown, the program says why in one line of
// plain text and exits with status 1, rather than aborting with a core dump:
// that there is no display only when none is named, else that the window
// system could not be reached, with Qt's reason.
TEST_P(NoDisplay, SaysSoInOneLineAndExitsWithStatusOne) {
  const NoDisplayCase& c = GetParam();
  Child::Options o = options();
  o.env = {{"QT_QPA_PLATFORM", std::nullopt},
           {"DISPLAY", std::nullopt},
           {"WAYLAND_DISPLAY", std::nullopt},
           {"XDG_SESSION_TYPE", std::nullopt},
           {"TMPDIR", tmp.string()}};
  for (const auto& [k, v] : c.env) o.env[k] = v;
  std::optional<VirtualScreen> screen;
  if (c.onAWorkingDisplay) {
    screen.emplace();
    if (!screen->installed) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_FALSE(screen->display.empty()) << "Xvfb did not start";
    o.env["DISPLAY"] = screen->display;
  }
  Child child({BRM_PROGRAM}, o);
  const std::optional<int> status = child.wait(30);
  ASSERT_TRUE(status) << child.output();
  EXPECT_EQ(describe(*status), "exit 1") << child.output();
  const std::string& out = child.output();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_TRUE(out.ends_with("\n")) << out;
  for (const char b : out.substr(0, out.size() - 1))
    EXPECT_TRUE(b < 0 || (b >= ' ' && b != '\x7f')) << "a control character: " << int(b);
  EXPECT_TRUE(out.starts_with(std::string("brindlemark: cannot start: ") + c.said)) << out;
  EXPECT_NE(out.find(c.shown), std::string::npos) << out;
  if (screen) {
    EXPECT_NE(out.find("(DISPLAY is \"" + screen->display + "\")"), std::string::npos) << out;
  }
}

constexpr const char* kNoDisplay = "there is no display";
constexpr const char* kNoneNamed = "(neither DISPLAY nor WAYLAND_DISPLAY is set)";
constexpr const char* kNotReached = "the window system could not be reached";

INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplay,
    ::testing::Values(NoDisplayCase{"NothingSet", {}, kNoDisplay, kNoneNamed},
                      NoDisplayCase{"ADisplayNoOneServes",
                                    {{"DISPLAY", ":4093"}},
                                    kNotReached,
                                    "(DISPLAY is \":4093\"): could not connect to display :4093"},
                      NoDisplayCase{"ANewlineAndAnEscapeInDisplay",
                                    {{"DISPLAY", ":4093\n\x1b[31mred"}},
                                    kNotReached,
                                    "(DISPLAY is \":4093 [31mred\")"},
                      NoDisplayCase{
                          "X11AskedFor", {{"QT_QPA_PLATFORM", "xcb"}}, kNoDisplay, kNoneNamed},
                      NoDisplayCase{"AWrongPlatformOnAWorkingDisplay",
                                    {{"QT_QPA_PLATFORM", "bogus"}},
                                    kNotReached,
                                    "platform plugin \"bogus\"",
                                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// The private folders the program makes in TMPDIR for an Export.
std::set<std::string> exportFolders(const fs::path& tmp) {
  std::set<std::string> names;
  for (const std::string& n : conversionFolders(tmp))
    if (n.starts_with("brindlemark-export-")) names.insert(n);
  return names;
}

// When the window system goes away, Qt ends the program at once with exit(1),
// from inside its event loop: the Export's private folder goes all the same,
// and so does the converter.
TEST_F(ProcessTest, TheWindowSystemsEndDuringAConversionLeavesNoFolder) {
  VirtualScreen x;
  if (!x.installed) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_FALSE(x.display.empty()) << "Xvfb did not start";
  sleepingConverter();
  Child::Options o = withStandInConverter();
  o.env["QT_QPA_PLATFORM"] = "xcb";
  o.env["DISPLAY"] = x.display;
  o.env["WAYLAND_DISPLAY"] = std::nullopt;
  o.env["XAUTHORITY"] = std::nullopt;
  Child child(driven("export", docs / "label.pdf"), o);
  ASSERT_TRUE(child.waitForLine("ready", 30)) << child.output();
  const pid_t converter = converterPid();
  ASSERT_GT(converter, 0) << "the converter never started\n" << child.output();
  ASSERT_EQ(exportFolders(tmp).size(), 1u);

  x.stop();
  const std::optional<int> status = child.wait(20);
  ASSERT_TRUE(status) << "the program outlived its window system\n" << child.output();
  EXPECT_EQ(describe(*status), "exit 1") << child.output();
  EXPECT_EQ(conversionFolders(tmp), std::set<std::string>{}) << "a conversion was left in TMPDIR";
  EXPECT_TRUE(goneWithin(converter, 5)) << "the converter outlived the program";
  EXPECT_EQ(namesIn(docs), std::set<std::string>{});
}

// A run killed outright cannot remove its folder; the next start does.
TEST_F(ProcessTest, AKilledRunsFolderIsGoneAfterTheNextStart) {
  sleepingConverter();
  {
    Child killed(driven("export", docs / "label.pdf"), withStandInConverter());
    ASSERT_TRUE(killed.waitForLine("ready", 30)) << killed.output();
    ASSERT_GT(converterPid(), 0) << killed.output();
    ASSERT_EQ(::kill(killed.pid(), SIGKILL), 0);
    ASSERT_TRUE(killed.wait(20));
  }
  ASSERT_EQ(exportFolders(tmp).size(), 1u) << "the killed run left nothing to remove";

  Child next(driven("save-as", docs / "label.eps"), options());
  const std::optional<int> status = next.wait(60);
  ASSERT_TRUE(status) << next.output();
  EXPECT_EQ(describe(*status), "exit 0") << next.output();
  EXPECT_EQ(conversionFolders(tmp), std::set<std::string>{});
}

// The folder of an instance that runs is its own while it runs, whatever
// other instances start and end meanwhile.
TEST_F(ProcessTest, ARunningInstancesFolderSurvivesAnotherStart) {
  sleepingConverter();
  Child exporting(driven("export", docs / "label.pdf"), withStandInConverter());
  ASSERT_TRUE(exporting.waitForLine("ready", 30)) << exporting.output();
  ASSERT_GT(converterPid(), 0) << exporting.output();
  const std::set<std::string> itsFolder = exportFolders(tmp);
  ASSERT_EQ(itsFolder.size(), 1u);

  Child another(driven("save-as", docs / "label.eps"), options());
  const std::optional<int> status = another.wait(60);
  ASSERT_TRUE(status) << another.output();
  EXPECT_EQ(describe(*status), "exit 0") << another.output();
  EXPECT_EQ(exportFolders(tmp), itsFolder);
  EXPECT_TRUE(fs::exists(tmp / *itsFolder.begin() / "document.ps"));
  EXPECT_FALSE(exporting.wait(0)) << "the exporting instance ended\n" << exporting.output();
}

enum class Left { Folder, LinkToAFolderOfOthers, File };

struct LeftEntry {
  const char* name;
  Left what;
  bool removed;
};

// A start removes only what is surely a folder that an ended run of the
// program left: of its own naming, a folder and not a link to one. What such
// a folder holds goes, and nothing that a link in it names.
TEST_F(ProcessTest, AStartRemovesOnlyTheFoldersOfEndedRuns) {
  const LeftEntry entries[] = {
      {"brindlemark-export-Ended1", Left::Folder, true},
      {"brindlemark-print-Ended2", Left::Folder, true},
      {"brindlemark-export-Linked", Left::LinkToAFolderOfOthers, false},
      {"brindlemark-print-AFile1", Left::File, false},
      {"brindlemark-export-x", Left::Folder, false},
      {"brindlemark-other-Kept01", Left::Folder, false},
  };
  const fs::path others = root / "others";
  fs::create_directory(others);
  std::ofstream(others / "theirs") << "not the program's";
  for (const LeftEntry& e : entries) {
    const fs::path p = tmp / e.name;
    if (e.what == Left::LinkToAFolderOfOthers) {
      fs::create_directory_symlink(others, p);
    } else if (e.what == Left::File) {
      std::ofstream(p) << "a file";
    } else {
      fs::create_directories(p / "inner");
      std::ofstream(p / "document.ps") << "%!PS";
      std::ofstream(p / "inner" / "page.pdf") << "%PDF-";
      fs::create_directory_symlink(others, p / "others");
      fs::permissions(p, fs::perms::owner_all);
    }
  }

  Child start(driven("save-as", docs / "label.eps"), options());
  const std::optional<int> status = start.wait(60);
  ASSERT_TRUE(status) << start.output();
  EXPECT_EQ(describe(*status), "exit 0") << start.output();
  for (const LeftEntry& e : entries)
    EXPECT_EQ(fs::exists(fs::symlink_status(tmp / e.name)), !e.removed) << e.name;
  EXPECT_EQ(namesIn(others), std::set<std::string>{"theirs"});
  EXPECT_EQ(readFile(others / "theirs"), "not the program's");
}

}  // namespace
