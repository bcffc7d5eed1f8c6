#pragma once

// What the monkey watches for besides the process itself: sanitizer reports in what the application prints (or in
// the files a sanitizer's log_path names), and the short reports of its fatal-signal handler.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace plumloft::monkey {

// Finds the first line of a sanitizer report (AddressSanitizer, LeakSanitizer, UndefinedBehaviorSanitizer,
// ThreadSanitizer) in text that arrives in pieces; a marker split between two pieces is still found.
class SanitizerScanner {
public:
    // The report's first line, once one has been seen; afterwards the same line.
    std::optional<QString> feed(const QByteArray& piece);
    std::optional<QString> found() const { return found_; }

private:
    QByteArray pending_;
    std::optional<QString> found_;
};

// The log_path prefixes that ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS and TSAN_OPTIONS in `environment` name
// (the sanitizer appends ".<pid>"); empty when the reports go to standard error.
QStringList sanitizerLogPrefixes(const QProcessEnvironment& environment);

// Files of a folder that were not there before: crash reports, sanitizer logs.
class NewFiles {
public:
    // Files whose names start with `prefix` in `folder` (any when the prefix is empty); those there now are known.
    NewFiles(QString folder, QString prefix = {});
    // The first file that appeared since, with its full path; it becomes known.
    std::optional<QString> next();

private:
    QStringList current() const;
    QString folder_;
    QString prefix_;
    QSet<QString> known_;
};

// The first lines of a report file, joined with " | ", for the one-line reason.
QString reportSummary(const QByteArray& text, int lines = 3);

// Names of code for "<binary>(+0x<offset>)" frames: one line per offset, in order ("??" where none is known).
using Symbolizer = std::function<QStringList(const QString& binary, const QStringList& offsets)>;

// A fatal-signal report ("Signal: 11 (SIGSEGV)", then a backtrace of "<binary>(+0x<offset>)[<address>]" lines) made
// readable: the report with each frame of `program` followed by its function and source line, and a one-line
// summary of the signal and the first frames of `program` below the handler ("SIGSEGV in a ← b ← c").
struct CrashReport {
    QString summary;
    QString text;
};
CrashReport readCrashReport(const QByteArray& report, const QString& program, const Symbolizer& symbolize);

// Runs addr2line (binutils) on `binary`; "??" lines when it is not installed.
QStringList addr2line(const QString& binary, const QStringList& offsets);

}  // namespace plumloft::monkey
