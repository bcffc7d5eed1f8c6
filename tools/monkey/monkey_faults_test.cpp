#include "tools/monkey/monkey_faults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft::monkey {
namespace {

TEST(SanitizerScannerTest, FindsTheFirstLineOfAReportInWhatArrivesInPieces) {
    struct Case {
        const char* name;
        std::vector<QByteArray> pieces;
        std::optional<QString> line;
    } cases[] = {
        {"address",
         {"Loaded 11 fonts\n==4711==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\nREAD of size 8\n"},
         QStringLiteral("==4711==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020")},
        {"undefined behaviour",
         {"viewkit/qt/host_window.cpp:412:9: runtime error: member call on null pointer of type 'Surface'\n"},
         QStringLiteral("viewkit/qt/host_window.cpp:412:9: runtime error: member call on null pointer of type 'Surface'")},
        {"leak",
         {"\n=================================================================\n==9==ERROR: LeakSanitizer: detected memory "
          "leaks\n"},
         QStringLiteral("==9==ERROR: LeakSanitizer: detected memory leaks")},
        {"marker split across pieces",
         {"Server has started\n==12==ERROR: Addr", "essSanitizer: SEGV on unknown address\n"},
         QStringLiteral("==12==ERROR: AddressSanitizer: SEGV on unknown address")},
        {"line not ended yet",
         {"==3==ERROR: AddressSanitizer: stack-buffer-overflow"},
         QStringLiteral("==3==ERROR: AddressSanitizer: stack-buffer-overflow")},
        {"ordinary output",
         {"{ APP} Application will terminate\n", "runtime errors: none\n", "AddressSanitizer is on\n"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SanitizerScanner scanner;
        std::optional<QString> found;
        for (const QByteArray& piece : c.pieces) {
            found = scanner.feed(piece);
        }
        EXPECT_EQ(found, c.line) << c.name;
        EXPECT_EQ(scanner.found(), c.line) << c.name;
    }
}

TEST(SanitizerScannerTest, KeepsTheFirstReportAndFindsOneAfterLongOutput) {
    SanitizerScanner scanner;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_FALSE(scanner.feed("{DBUG} a line of ordinary output that goes on for a while\n"));
    }
    EXPECT_EQ(scanner.feed("==1==ERROR: AddressSanitizer: first\n==1==ERROR: AddressSanitizer: second\n"),
              QStringLiteral("==1==ERROR: AddressSanitizer: first"));
    EXPECT_EQ(scanner.feed("==1==ERROR: LeakSanitizer: later\n"), QStringLiteral("==1==ERROR: AddressSanitizer: first"));
}

TEST(SanitizerLogPrefixesTest, NamesTheLogPathsOfEverySanitizerOnce) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1:log_path=/tmp/run/asan:abort_on_error=1"));
    environment.insert(QStringLiteral("UBSAN_OPTIONS"), QStringLiteral("log_path=/tmp/run/asan:print_stacktrace=1"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("log_path=stderr"));
    environment.insert(QStringLiteral("TSAN_OPTIONS"), QStringLiteral("log_path=/tmp/run/tsan"));
    EXPECT_EQ(sanitizerLogPrefixes(environment), (QStringList{QStringLiteral("/tmp/run/asan"), QStringLiteral("/tmp/run/tsan")}));
    EXPECT_TRUE(sanitizerLogPrefixes(QProcessEnvironment()).isEmpty());
}

TEST(NewFilesTest, NamesEachFileThatAppearsOnceAndOnlyThoseOfItsPrefix) {
    QTemporaryDir dir;
    ASSERT_TRUE(testing::writeFile(dir.filePath(QStringLiteral("asan.100")), "old"));
    NewFiles files(dir.path(), QStringLiteral("asan."));
    NewFiles any(dir.path());
    EXPECT_FALSE(files.next()) << "a file from before the run is not new";

    ASSERT_TRUE(testing::writeFile(dir.filePath(QStringLiteral("plumloft-20260101-42.crash")), "SIGSEGV"));
    EXPECT_FALSE(files.next()) << "another prefix";
    EXPECT_EQ(any.next(), dir.filePath(QStringLiteral("plumloft-20260101-42.crash")));
    EXPECT_FALSE(any.next());

    ASSERT_TRUE(testing::writeFile(dir.filePath(QStringLiteral("asan.200")), "==200==ERROR: AddressSanitizer"));
    EXPECT_EQ(files.next(), dir.filePath(QStringLiteral("asan.200")));
    EXPECT_FALSE(files.next());
    EXPECT_FALSE(NewFiles(dir.filePath(QStringLiteral("missing"))).next()) << "a folder that does not exist yet";
}

TEST(ReportSummaryTest, JoinsTheFirstLinesThatSaySomething) {
    EXPECT_EQ(reportSummary("\nSIGSEGV in plumloft 4711\n\n#0 0x55 in HostWindow::leave\n#1 0x56\n#2 0x57\n"),
              QStringLiteral("SIGSEGV in plumloft 4711 | #0 0x55 in HostWindow::leave | #1 0x56"));
    EXPECT_EQ(reportSummary(""), QString());
}

TEST(CrashReportTest, NamesTheFramesOfTheProgramBelowTheHandler) {
    const QByteArray report =
        "Process: PlumLoft\nPID: 4953\nSignal: 11 (SIGSEGV)\nBacktrace:\n"
        "/opt/build/bin/plumloft(+0x370789)[0x556e15eb9789]\n"
        "/lib/x86_64-linux-gnu/libc.so.6(+0x3c050)[0x7f92f285a050]\n"
        "/opt/build/bin/plumloft(+0xa662f4)[0x556e165af2f4]\n"
        "/opt/build/bin/plumloft(+0x2cac61)[0x556e15e13c61]\n"
        "/lib/x86_64-linux-gnu/libQt6Widgets.so.6(_ZN7QWidget5eventEP6QEvent+0x77a)[0x7f92f47c81fa]\n"
        "/opt/build/bin/plumloft(+0x168a86)[0x556e15cb1a86]\n"
        "/opt/build/bin/plumloft(+0x16b011)[0x556e15cb4011]\n";
    QStringList asked;
    const auto symbolize = [&](const QString& binary, const QStringList& offsets) {
        EXPECT_EQ(binary, QStringLiteral("/elsewhere/plumloft"));
        asked = offsets;
        return QStringList{
            QStringLiteral("plumloft::(anonymous namespace)::onFatalSignal(int) at fatal_signal_report.cpp:93"),
            QStringLiteral("plumloft::viewkit::ViewGraph::pointerMoved(QPointF) at view_graph_events.cpp:415"),
            QStringLiteral("plumloft::viewkit::qt::GraphSurface::leaveEvent(QEvent*) at graph_surface.cpp:263"),
            QStringLiteral("std::_Sp_counted_base<(__gnu_cxx::_Lock_policy)2>::_M_get_use_count() const at shared_ptr_base.h:1"),
            QStringLiteral("_start at ??:?")};
    };
    const CrashReport read = readCrashReport(report, QStringLiteral("/elsewhere/plumloft"), symbolize);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("0x370789"), QStringLiteral("0xa662f4"), QStringLiteral("0x2cac61"),
                                  QStringLiteral("0x168a86"), QStringLiteral("0x16b011")}));
    EXPECT_EQ(read.summary,
              QStringLiteral("SIGSEGV in viewkit::ViewGraph::pointerMoved \u2190 "
                             "viewkit::qt::GraphSurface::leaveEvent \u2190 std::_Sp_counted_base::_M_get_use_count"));
    EXPECT_TRUE(read.text.contains(
        QStringLiteral("/opt/build/bin/plumloft(+0xa662f4)[0x556e165af2f4]\n    plumloft::viewkit::ViewGraph::pointerMoved")));

    // Without names (no addr2line) the signal is still said.
    const CrashReport bare = readCrashReport(report, QStringLiteral("/elsewhere/plumloft"),
                                             [](const QString&, const QStringList&) { return QStringList(); });
    EXPECT_EQ(bare.summary, QStringLiteral("SIGSEGV"));
}

}  // namespace
}  // namespace plumloft::monkey
