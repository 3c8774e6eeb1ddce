// The converter run by stand-ins for Ghostscript (small shell scripts that
// take its arguments): the window's event loop goes on while it runs, its
// progress dialog cancels it, its output is kept to a few kilobytes, and a
// failed or cancelled run leaves no PDF.
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "platform/converter.h"
#include "platform/files.h"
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
  watch.whileShown = [&](QProgressDialog&) { runningMeanwhile = pf::converterRunning(); };

  const pf::ConverterResult r = pf::convertToPdfWith(program, ps, pdf);

  EXPECT_FALSE(watch.gaveUp) << "no progress dialog showed";
  EXPECT_TRUE(r.cancelled) << r.message;
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(runningMeanwhile);
  EXPECT_FALSE(pf::converterRunning());
  EXPECT_EQ(watch.parent, window.host());
  EXPECT_EQ(watch.modality, Qt::WindowModal);
  EXPECT_FALSE(convtest::progressDialogShowing());
  EXPECT_FALSE(pf::files::exists(pdf));
  EXPECT_FALSE(convtest::processAlive(pidFile()));
  EXPECT_TRUE(errors.empty());
  window.close();
}

INSTANTIATE_TEST_SUITE_P(Converters, ConverterCancel,
                         ::testing::Values(CancelCase{"EndsOnTerminate", "exec sleep 30\n"},
                                           CancelCase{"IgnoresTerminate",
                                                      "trap '' TERM\nexec sleep 30\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A quit asked while the converter runs leaves no event loop to end the wait:
// the converter is stopped as a cancel stops it, and the call returns.
TEST_F(Converter, AQuitDuringTheConversionEndsItAsACancelDoes) {
  const std::string program =
      script("gs", convtest::kLeavesPartialPdf + ("echo $$ > '" + pidFile() + "'\n") +
                       "trap '' TERM\nexec sleep 30\n");
  QTimer::singleShot(200, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });

  const pf::ConverterResult r = pf::convertToPdfWith(program, ps, pdf);
  testqt::dropPendingQuit();

  EXPECT_TRUE(r.cancelled) << r.message;
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(pf::converterRunning());
  EXPECT_FALSE(pf::files::exists(pdf));
  EXPECT_FALSE(convtest::processAlive(pidFile()));
}

// Output is read as it comes and only its first bytes are kept, so a converter
// that writes without end costs no memory.
TEST_F(Converter, AFloodOfOutputKeepsOnlyItsFirstBytes) {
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
  EXPECT_TRUE(r.message.starts_with("The PDF file could not be made: flood line\nflood line"))
      << r.message.substr(0, 80);
  EXPECT_LE(r.message.size(), size_t(pf::kConverterOutputKept) + 40);
  if (kPeakMemoryMeansKept) {
    EXPECT_LT((after.ru_maxrss - before.ru_maxrss) * 1024l, kFlood / 2)
        << "kilobytes: " << after.ru_maxrss;
  }
}

// A quick conversion shows no dialog at all: it would only flash.
TEST_F(Converter, AQuickConversionShowsNoDialog) {
  const std::string program =
      script("gs", convtest::kFindOutput + "printf '%%PDF-1.4\\n' > \"$out\"\n");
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
  EXPECT_FALSE(pf::files::exists(pdf));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ConverterFailure,
    ::testing::Values(
        FailCase{"ExitsWithItsReason", "echo 'Error: /undefined in nosuchoperator'\nexit 1\n",
                 "Error: /undefined in nosuchoperator"},
        FailCase{"ExitsSilently", "exit 1\n", "could not convert"},
        FailCase{"EndsWellWithoutAPdf", "rm -f \"$out\"\nexit 0\n", "could not convert"},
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

}  // namespace
