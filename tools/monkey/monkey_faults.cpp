#include "tools/monkey/monkey_faults.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

namespace plumloft::monkey {

namespace {

constexpr const char* kMarkers[] = {
    "ERROR: AddressSanitizer",  "ERROR: LeakSanitizer",   "ERROR: UndefinedBehaviorSanitizer",
    "WARNING: ThreadSanitizer", "ERROR: ThreadSanitizer", ": runtime error: ",
};
// The longest marker, less one: what must stay of a piece so that a marker split across two is found.
constexpr qsizetype kOverlap = 40;

// "plumloft::viewkit::qt::HostWindow::present(viewkit::Layer const&, QWidget*)" as "viewkit::qt::HostWindow::present":
// without the project's namespace, template arguments and parameters, which make a one-line reason unreadable.
QString shortFunctionName(const QString& function) {
    QString out;
    int depth = 0;
    for (const QChar c : function) {
        if (c == QLatin1Char('<')) {
            ++depth;
        } else if (c == QLatin1Char('>')) {
            depth = std::max(0, depth - 1);
        } else if (depth == 0) {
            if (c == QLatin1Char('(') && !out.endsWith(QStringLiteral("operator"))) {
                break;
            }
            out += c;
        }
    }
    out.remove(QStringLiteral("plumloft::"));
    return out.trimmed();
}

}  // namespace

std::optional<QString> SanitizerScanner::feed(const QByteArray& piece) {
    if (found_) {
        return found_;
    }
    pending_ += piece;
    for (const char* marker : kMarkers) {
        const qsizetype at = pending_.indexOf(marker);
        if (at < 0) {
            continue;
        }
        const qsizetype start = pending_.lastIndexOf('\n', at) + 1;
        qsizetype end = pending_.indexOf('\n', at);
        if (end < 0) {
            end = pending_.size();
        }
        found_ = QString::fromUtf8(pending_.mid(start, end - start)).trimmed();
        return found_;
    }
    // Only whole lines matter for the line shown, so keep the last line that has not ended, or the tail of it.
    const qsizetype lineStart = pending_.lastIndexOf('\n') + 1;
    pending_ = pending_.mid(std::max(lineStart, pending_.size() - 4096 - kOverlap));
    return std::nullopt;
}

QStringList sanitizerLogPrefixes(const QProcessEnvironment& environment) {
    QStringList prefixes;
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        for (const QString& option : environment.value(QString::fromLatin1(variable)).split(QLatin1Char(':'))) {
            if (option.startsWith(QStringLiteral("log_path="))) {
                const QString path = option.mid(9);
                if (!path.isEmpty() && path != QLatin1String("stderr") && path != QLatin1String("stdout") &&
                    !prefixes.contains(path)) {
                    prefixes << path;
                }
            }
        }
    }
    return prefixes;
}

NewFiles::NewFiles(QString folder, QString prefix) : folder_(std::move(folder)), prefix_(std::move(prefix)) {
    for (const QString& name : current()) {
        known_.insert(name);
    }
}

QStringList NewFiles::current() const {
    const QStringList filters = prefix_.isEmpty() ? QStringList() : QStringList{prefix_ + QLatin1Char('*')};
    return QDir(folder_).entryList(filters, QDir::Files, QDir::Name);
}

std::optional<QString> NewFiles::next() {
    for (const QString& name : current()) {
        if (!known_.contains(name)) {
            known_.insert(name);
            return QDir(folder_).filePath(name);
        }
    }
    return std::nullopt;
}

QString reportSummary(const QByteArray& text, int lines) {
    QStringList kept;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.trimmed().isEmpty()) {
            kept << QString::fromUtf8(line.trimmed());
        }
        if (kept.size() == lines) {
            break;
        }
    }
    return kept.join(QStringLiteral(" | "));
}

CrashReport readCrashReport(const QByteArray& report, const QString& program, const Symbolizer& symbolize) {
    const QString programName = QFileInfo(program).fileName();
    QString signal;
    QStringList lines;
    QList<int> frameLines;
    QStringList offsets;
    bool inBacktrace = false;
    for (const QByteArray& raw : report.split('\n')) {
        const QString line = QString::fromUtf8(raw.trimmed());
        if (line.startsWith(QStringLiteral("Signal:"))) {
            // "Signal: 11 (SIGSEGV)"
            const qsizetype open = line.indexOf(QLatin1Char('('));
            signal = open > 0 ? line.mid(open + 1).chopped(1) : line.mid(7).trimmed();
        }
        lines << line;
        if (line == QLatin1String("Backtrace:")) {
            inBacktrace = true;
            continue;
        }
        // "/path/plumloft(+0x370789)[0x556e15eb9789]"
        const qsizetype plus = line.indexOf(QStringLiteral("(+0x"));
        if (!inBacktrace || plus < 0 || QFileInfo(line.left(plus)).fileName() != programName) {
            continue;
        }
        frameLines << int(lines.size() - 1);
        offsets << line.mid(plus + 2, line.indexOf(QLatin1Char(')'), plus) - plus - 2);
    }
    const QStringList names = offsets.isEmpty() ? QStringList() : symbolize(program, offsets);
    QStringList shown;
    for (qsizetype i = 0; i < frameLines.size(); ++i) {
        const QString name = names.value(i, QStringLiteral("??"));
        lines[frameLines[i]] += QStringLiteral("\n    ") + name;
        // The handler's own frames come first; the fault is in the frames after it.
        if (name.startsWith(QStringLiteral("??")) || name.contains(QStringLiteral("onFatalSignal")) || shown.size() >= 3) {
            continue;
        }
        shown << shortFunctionName(name.section(QStringLiteral(" at "), 0, 0));
    }
    CrashReport read;
    read.text = lines.join(QLatin1Char('\n'));
    read.summary = (signal.isEmpty() ? QStringLiteral("fatal signal") : signal) +
                   (shown.isEmpty() ? QString() : QStringLiteral(" in ") + shown.join(QStringLiteral(" \u2190 ")));
    return read;
}

QStringList addr2line(const QString& binary, const QStringList& offsets) {
    QProcess process;
    process.start(
        QStringLiteral("addr2line"),
        QStringList{QStringLiteral("-C"), QStringLiteral("-f"), QStringLiteral("-p"), QStringLiteral("-e"), binary} + offsets);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    QStringList names;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) {
            names << QString::fromUtf8(line);
        }
    }
    return names;
}

}  // namespace plumloft::monkey
