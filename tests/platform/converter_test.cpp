// The converter run by stand-ins for Ghostscript (small shell scripts that
// take its arguments): the window's event loop goes on while it runs, its
// progress dialog cancels it, a failure's message shows a few short lines of
// its output, and a failed or cancelled run leaves no PDF. (That it ends with
// the program is tested through the program itself, in tests/app.)
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>

#include "platform/converter.h"
#include "platform/file_writer.h"
#include "platform/files.h"
#include "platform/pdf.h"
#include "platform/signals.h"
#include "tests/fixtures/converter_stand_ins.h"
#include "tests/platform/platform_fixture.h"

namespace {

// AddressSanitizer holds freed blocks back for a while, so the peak memory of
// a process under it tells nothing about what was kept.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakMemoryMeansKept = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPeakMemoryMeansKept = false;
#else
constexpr bool kPeakMemoryMeansKept = true;
#endif
#else
constexpr bool kPeakMemoryMeansKept = true;
#endif

using convtest::ProgressDialogWatch;
using convtest::standIn;
using namespace std::literals;

constexpr std::string_view kFailed = "The PDF file could not be made: ";

// The processes of a group that still run (a zombie has ended).
int livingInGroup(pid_t group) {
  int living = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(e.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 1));
    char state = 0;
    pid_t parent = 0, pgrp = 0;
    if (fields >> state >> parent >> pgrp && pgrp == group && state != 'Z') ++living;
  }
  return living;
}

// Nothing of the group is left within a few seconds (a killed process takes
// a moment to go); what is left is killed, so that no test leaves it behind.
bool groupEnds(pid_t group) {
  for (int i = 0; i < 250 && livingInGroup(group) > 0; ++i) ::usleep(20000);
  const bool ended = livingInGroup(group) == 0;
  if (!ended) ::kill(-group, SIGKILL);
  return ended;
}

// The lines of the converter's output that a failure's message shows.
std::vector<std::string> shownLines(const std::string& message) {
  EXPECT_TRUE(message.starts_with(kFailed)) << message;
  std::vector<std::string> lines;
  std::stringstream rest(message.substr(kFailed.size()));
  for (std::string line; std::getline(rest, line);) lines.push_back(line);
  return lines;
}

class Converter : public pftest::PlatformGui {
 protected:
  QTemporaryDir tools, work;
  std::string ps, pdf;
  void SetUp() override {
    PlatformGui::SetUp();
    ASSERT_TRUE(tools.isValid() && work.isValid());
    ps = work.filePath("document.ps").toStdString();
    pdf = work.filePath("document.pdf").toStdString();
    pf::files::writeAtomically(ps, "%!PS\r");
  }
  std::string script(const char* name, const std::string& body) {
    return standIn(tools, name, body);
  }
  std::string pidFile() const { return tools.filePath("pid").toStdString(); }
};

struct CancelCase {
  const char* name;
  const char* body;  // after the script has left a partial PDF and its pid
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class ConverterCancel : public Converter, public ::testing::WithParamInterface<CancelCase> {};

// The dialog shows, modal to the front window, while the converter runs; its
// Cancel ends the converter, however stubborn, and nothing is left behind.
TEST_P(ConverterCancel, ThroughTheDialogEndsTheConverterAndLeavesNoPdf) {
  pftest::TestWindow& window = makeWindow(nullptr);
  window.show();
  activate(window);
  const std::string program = script(
      "gs", convtest::kLeavesPartialPdf + ("echo $$ > '" + pidFile() + "'\n") + GetParam().body);
  ProgressDialogWatch watch(pidFile());
  bool runningMeanwhile = false;
  std::vector<Qt::TextFormat> labelFormats;
  watch.whileShown = [&](QProgressDialog& d) {
    runningMeanwhile = pf::converterRunning();
    for (const QLabel* label : d.findChildren<QLabel*>())
      labelFormats.push_back(label->textFormat());
  };

  const pf::ConverterResult r = pf::convertToPdfWith(program, ps, pdf);

  EXPECT_FALSE(watch.gaveUp) << "no progress dialog showed";
  EXPECT_TRUE(r.cancelled) << r.message;
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(runningMeanwhile);
  EXPECT_EQ(labelFormats, std::vector<Qt::TextFormat>{Qt::PlainText});
  EXPECT_FALSE(pf::converterRunning());
  EXPECT_EQ(watch.parent, window.host());
  EXPECT_EQ(watch.modality, Qt::WindowModal);
  EXPECT_FALSE(convtest::progressDialogShowing());
  EXPECT_FALSE(pf::files::exists(pdf));
  EXPECT_FALSE(convtest::processAlive(pidFile()));
  EXPECT_TRUE(groupEnds(convtest::pidIn(pidFile()))) << "a process of the converter lives on";
  EXPECT_TRUE(errors.empty());
  window.close();
}

// What a converter does when it is asked to stop. The one whose child ignores
// SIGTERM ends on it itself, leaving that child to the end of the kill delay.
const CancelCase kCancelCases[] = {
    {"EndsOnTerminate", "exec sleep 30\n"},
    {"IgnoresTerminate", "trap '' TERM\nexec sleep 30\n"},
    {"ItsChildIgnoresTerminate", "trap '' TERM\nsleep 30 &\ntrap - TERM\nexec sleep 30\n"}};

std::string cancelCaseName(const ::testing::TestParamInfo<CancelCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Converters, ConverterCancel, ::testing::ValuesIn(kCancelCases),
                         cancelCaseName);

class ConverterQuit : public Converter, public ::testing::WithParamInterface<CancelCase> {};

// A quit asked while the converter runs leaves no event loop to end the wait:
// the converter is stopped as a cancel stops it, and the call returns once
// nothing of it is left.
TEST_P(ConverterQuit, AQuitDuringTheConversionEndsItAsACancelDoes) {
  const std::string program = script(
      "gs", convtest::kLeavesPartialPdf + ("echo $$ > '" + pidFile() + "'\n") + GetParam().body);
  QTimer::singleShot(200, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });

  const pf::ConverterResult r = pf::convertToPdfWith(program, ps, pdf);
  testqt::dropPendingQuit();

  EXPECT_TRUE(r.cancelled) << r.message;
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(pf::converterRunning());
  EXPECT_FALSE(pf::files::exists(pdf));
  EXPECT_FALSE(convtest::processAlive(pidFile()));
  EXPECT_TRUE(groupEnds(convtest::pidIn(pidFile()))) << "a process of the converter lives on";
}

INSTANTIATE_TEST_SUITE_P(Converters, ConverterQuit, ::testing::ValuesIn(kCancelCases),
                         cancelCaseName);

// The program ignores SIGXFSZ for its own writes; the converter does not
// inherit that. Past a file-size limit it is stopped by the signal and the
// failure reported, where it would otherwise end well with a PDF cut short.
TEST_F(Converter, PastAFileSizeLimitTheConverterIsStoppedAndTheFailureReported) {
  struct sigaction before {};
  ::sigaction(SIGXFSZ, nullptr, &before);
  pf::ignoreFileSizeSignal();
  const std::string program =
      script("gs", convtest::kFindOutput + "ulimit -f 1\nprintf '%%PDF-1.4\\n' > \"$out\"\n" +
                       "i=0\nwhile [ $i -lt 64 ]; do\n  printf '%01000d\\n' 0 >> \"$out\"\n" +
                       "  i=$((i + 1))\ndone 2>/dev/null\nexit 0\n");

  const pf::ConverterResult r = pf::convertToPdfWith(program, ps, pdf);
  ::sigaction(SIGXFSZ, &before, nullptr);

  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.cancelled);
  EXPECT_NE(r.message.find("stopped unexpectedly"), std::string::npos) << r.message;
  EXPECT_FALSE(pf::files::exists(pdf));
}

// Output is read as it comes and only the lines to show are kept, so a
// converter that writes without end costs no memory.
TEST_F(Converter, AFloodOfOutputKeepsOnlyItsLastLines) {
  constexpr long kFlood = 128l << 20;
  const std::string program =
      script("gs", "yes 'flood line' | head -c " + std::to_string(kFlood) + "\nexit 3\n");
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);

  const pf::ConverterResult r = pf::convertToPdfWith(program, ps, pdf);

  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.cancelled);
  const std::vector<std::string> shown = shownLines(r.message);
  ASSERT_EQ(shown.size(), size_t(pf::kConverterLinesShown)) << r.message.substr(0, 200);
  // The flood stops part-way through a line, which shows as its last.
  for (const std::string& line : shown) EXPECT_TRUE("flood line"s.starts_with(line)) << line;
  EXPECT_EQ(shown.front(), "flood line");
  if (kPeakMemoryMeansKept) {
    EXPECT_LT((after.ru_maxrss - before.ru_maxrss) * 1024l, kFlood / 2)
        << "kilobytes: " << after.ru_maxrss;
  }
}

// A quick conversion shows no dialog at all: it would only flash.
TEST_F(Converter, AQuickConversionShowsNoDialog) {
  const std::string program =
      script("gs", convtest::kFindOutput + "printf '%%PDF-1.4\\n%%%%EOF\\n' > \"$out\"\n");
  convtest::ProgressDialogShows shows;
  QElapsedTimer clock;
  clock.start();

  const pf::ConverterResult r = pf::convertToPdfWith(program, ps, pdf);

  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_EQ(pf::files::readPrefix(pdf, 4), "%PDF");
  // Only meaningful when the machine kept well inside the delay.
  if (clock.elapsed() < pf::kConverterDialogDelayMs * 4 / 5) {
    EXPECT_EQ(shows.count, 0);
  }
}

struct FailCase {
  const char* name;
  const char* body;
  const char* said;  // part of the message
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class ConverterFailure : public Converter, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ConverterFailure, SaysWhatHappenedAndLeavesNoPdf) {
  const std::string program =
      script("gs", std::string(convtest::kLeavesPartialPdf) + GetParam().body);

  const pf::ConverterResult r = pf::convertToPdfWith(program, ps, pdf);

  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.cancelled);
  EXPECT_TRUE(r.message.starts_with("The PDF file could not be made: ")) << r.message;
  EXPECT_NE(r.message.find(GetParam().said), std::string::npos) << r.message;
  // The files were the caller's private ones: their folder is no name for the user.
  EXPECT_EQ(r.message.find(work.path().toStdString()), std::string::npos) << r.message;
  EXPECT_FALSE(pf::files::exists(pdf));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ConverterFailure,
    ::testing::Values(
        FailCase{"ExitsWithItsReason", "echo 'Error: /undefined in nosuchoperator'\nexit 1\n",
                 "Error: /undefined in nosuchoperator"},
        FailCase{"ExitsSilently", "exit 1\n", "could not convert"},
        FailCase{"EndsWellWithoutAPdf", "rm -f \"$out\"\nexit 0\n", "could not convert"},
        FailCase{"EndsWellLeavingAPdfCutShort", "exit 0\n", "before the PDF file was whole"},
        FailCase{"EndsWellLeavingAPdfWithoutItsStart",
                 "printf '1 0 obj\\n%%%%EOF\\n' > \"$out\"\nexit 0\n",
                 "before the PDF file was whole"},
        FailCase{"NamesItsFiles",
                 "for a; do in=\"$a\"; done\n"
                 "echo \"Error: /undefinedfilename in ($in) for $out\"\nexit 1\n",
                 "Error: /undefinedfilename in (the document) for the PDF file"},
        FailCase{"Crashes", "kill -SEGV $$\n", "stopped unexpectedly"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Converter, AProgramThatCannotStartIsReported) {
  const std::string program = tools.filePath("not-a-program").toStdString();
  pf::files::writeAtomically(program, "just text");

  const pf::ConverterResult r = pf::convertToPdfWith(program, ps, pdf);

  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.cancelled);
  EXPECT_TRUE(r.message.starts_with("The PDF file cannot be made: ")) << r.message;
  EXPECT_FALSE(pf::converterRunning());
}

// Ghostscript's report of an error runs to many lines, on both its outputs;
// the message shows the line that names the error and those right after it.
TEST_F(Converter, ALongErrorReportShowsTheErrorLineAndTheFewAfterIt) {
  const auto lines = [](const char* word) {
    return "awk 'BEGIN { for (i = 0; i < 1000; i++) printf \"%s %d %0200d\\n\", ARGV[1], i, 0 }' "s +
           word;
  };
  const std::string program = script("gs", convtest::kLeavesPartialPdf + lines("before") + "\n" +
                                               "echo 'Error: /syntaxerror in --token--' >&2\n" +
                                               lines("after") + " >&2\nexit 1\n");

  const pf::ConverterResult r = pf::convertToPdfWith(program, ps, pdf);

  EXPECT_FALSE(r.ok);
  const std::vector<std::string> shown = shownLines(r.message);
  ASSERT_EQ(shown.size(), size_t(pf::kConverterLinesShown)) << r.message;
  EXPECT_EQ(shown[0], "Error: /syntaxerror in --token--");
  for (size_t i = 1; i < shown.size(); ++i) {
    const std::string line = "after " + std::to_string(i - 1) + " " + std::string(200, '0');
    EXPECT_EQ(shown[i], line.substr(0, pf::kConverterLineChars));
  }
  EXPECT_FALSE(pf::files::exists(pdf));
}

struct OutputCase {
  const char* name;
  std::vector<std::string> chunks;  // the output, as it arrives
  std::vector<std::string> shown;
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class ConverterOutputLines : public ::testing::TestWithParam<OutputCase> {};

// The same lines show however the output is cut as it arrives: in the case's
// chunks, all at once or byte by byte.
TEST_P(ConverterOutputLines, AreTheSameHoweverTheOutputArrives) {
  const OutputCase& c = GetParam();
  pf::ConverterOutput inChunks, atOnce, byteByByte;
  std::string whole;
  for (const std::string& chunk : c.chunks) {
    inChunks.add(chunk);
    whole += chunk;
  }
  atOnce.add(whole);
  for (const char& byte : whole) byteByByte.add({&byte, 1});

  EXPECT_EQ(inChunks.lines(), c.shown);
  EXPECT_EQ(atOnce.lines(), c.shown);
  EXPECT_EQ(byteByByte.lines(), c.shown);
}

const std::string k119(119, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, ConverterOutputLines,
    ::testing::Values(
        OutputCase{"FromTheErrorLine",
                   {"GPL Ghostscript 10.00.0\nnoise\nError: /undefined in foo\nOperand stack:\n"
                    "   --nostringval--\nExecution stack:\n   %interp_exit\nDictionary stack:\n"
                    "   --dict:729--\n"},
                   {"Error: /undefined in foo", "Operand stack:", "--nostringval--",
                    "Execution stack:", "%interp_exit"}},
        OutputCase{"ALaterErrorLineStartsNothing",
                   {"Error: first\n1\n2\nError: second\n3\n4\n"},
                   {"Error: first", "1", "2", "Error: second", "3"}},
        OutputCase{"WithoutAnErrorLineTheLastLines",
                   {"one\ntwo\nerror: not Ghostscript's\nErrors: none\nthree\nfour"},
                   {"two", "error: not Ghostscript's", "Errors: none", "three", "four"}},
        OutputCase{"FewerLinesThanShown", {"only\n"}, {"only"}},
        OutputCase{"NothingButBlanks", {"", " \n\t\r\n\x1b\n"}, {}},
        OutputCase{"BlankAndSpaceOnlyLinesAreSkipped",
                   {"\n  \nbefore\n\n\t \t\nError: x\n\n \x01\x02 \n   next   \n\n \n"},
                   {"Error: x", "next"}},
        OutputCase{"EveryLineEnd", {"a\rb\r\nc\n\rd\r\r\ne"}, {"a", "b", "c", "d", "e"}},
        OutputCase{"ALongLineIsCut",
                   {std::string(300, 'x') + "\nnext\n"},
                   {std::string(120, 'x'), "next"}},
        OutputCase{"AnErrorPastTheCutCounts",
                   {"before\n" + std::string(150, '-') + "Error: late\nafter\n"},
                   {std::string(120, '-'), "after"}},
        OutputCase{
            "AnErrorAfterAFalseStartCounts", {"before\nErrError: twice\n"}, {"ErrError: twice"}},
        OutputCase{"TheCutKeepsWholeCharacters",
                   {k119 + "\u00e9zz\n" + k119 + "\U0001F600b\n" + k119.substr(1) +
                    "\u20ac\u20ac\u20ac\n"},
                   {k119 + "\u00e9", k119 + "\U0001F600", k119.substr(1) + "\u20ac\u20ac"}},
        OutputCase{"ControlCharactersAreDropped",
                   {"a\0b"s + "\x1b[31mred\x1b[0m\x7f!\xc2\x9b\v\f\tend\xc2\x85\n"},
                   {"abred! end"}},
        OutputCase{"AReversingMarkIsDropped", {"Error: \u202efdp.exe\n"}, {"Error: fdp.exe"}},
        OutputCase{"FormatCharactersAreDropped",
                   {"a\u200bb\u2066c\u2069d\u00ade\ufefff\U000E0001g\n"},
                   {"abcdefg"}},
        OutputCase{"LineAndParagraphSeparatorsAreDropped",
                   {"Error: one\u2028two\u2029three\n"},
                   {"Error: onetwothree"}},
        OutputCase{"AColourSequenceIsDroppedWhole",
                   {"\x1b[31;1mError:\x1b[0m red\x1b[m\n"},
                   {"Error: red"}},
        OutputCase{"OtherEscapeSequencesAreDroppedWhole",
                   {"a\x1b]0;title\x07"
                    "b\x1b]2;t\x1b\\c\x1b(Bd\x1b"
                    "7e\x1b[?25lf\x1b\n"},
                   {"abcdef"}},
        OutputCase{"ShortFormSequencesAreDroppedWhole",
                   {"\u009b31mError:\u009b0m red\u009d0;title\u009c!\n"},
                   {"Error: red!"}},
        OutputCase{"BytesOfNoCharacterReadAsReplacements",
                   {"\xffok\xe2\x82x \x9b \xe2\x82"},
                   {"\ufffdok\ufffd\ufffdx \ufffd \ufffd\ufffd"}},
        OutputCase{"SplitAtAwkwardPlaces",
                   {"noise\nErr", "or: /undef", "ined in x\r", "\nnext \xe2\x82", "\xac", " line\r",
                    "", "\n\xf0\x9f", "\x98", "\x80 end"},
                   {"Error: /undefined in x", "next \u20ac line", "\U0001F600 end"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The paths the output names show as what the files are, wherever a line is cut.
TEST(ConverterOutput, ShowsANamedTextAsItsWords) {
  const std::string folder = "/tmp/brindlemark-export-" + std::string(150, 'x');
  pf::ConverterOutput out;
  out.add("Error: cannot open " + folder + "/document.pdf\nfrom " + folder + "/document.ps\n");
  out.nameAs(folder + "/document.ps", "the document");
  out.nameAs(folder + "/document.pdf", "the PDF file");
  EXPECT_EQ(out.lines(),
            (std::vector<std::string>{"Error: cannot open the PDF file", "from the document"}));
}

struct PdfCase {
  const char* name;
  std::string bytes;
  bool whole;
};
void PrintTo(const PdfCase& c, std::ostream* os) { *os << c.name; }

class WholePdf : public ::testing::TestWithParam<PdfCase> {};

TEST_P(WholePdf, StartsWithItsHeaderAndEndsWithItsEndMark) {
  EXPECT_EQ(pf::isWholePdf(GetParam().bytes), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholePdf,
    ::testing::Values(PdfCase{"Whole", "%PDF-1.4\n1 0 obj\nendobj\n%%EOF", true},
                      PdfCase{"WhiteSpaceAfterTheEnd", "%PDF-1.7\n%%EOF\r\n \t\f\0"s, true},
                      PdfCase{"CutShort", "%PDF-1.4 partial", false},
                      PdfCase{"CutInsideTheEndMark", "%PDF-1.4\n%%EO", false},
                      PdfCase{"NoHeader", "1 0 obj\n%%EOF\n", false},
                      PdfCase{"AHeaderWithoutItsDash", "%PDF1.4\n%%EOF\n", false},
                      PdfCase{"SomethingAfterTheEnd", "%PDF-1.4\n%%EOF\ngarbage", false},
                      PdfCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// What shows before the output is over is what the output so far gives, and
// looking does not disturb what comes next.
TEST(ConverterOutput, ShowsTheUnfinishedLineAndGoesOnWithIt) {
  pf::ConverterOutput out;
  out.add("Error: /undefined in fo");
  EXPECT_EQ(out.lines(), std::vector<std::string>{"Error: /undefined in fo"});
  out.add("o \xe2\x82");
  EXPECT_EQ(out.lines(), std::vector<std::string>{"Error: /undefined in foo \ufffd\ufffd"});
  out.add("\xac\nnext");
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"Error: /undefined in foo \u20ac", "next"}));
}

}  // namespace
