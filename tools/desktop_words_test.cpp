// The texts PlumLoft shows speak of this computer, the tray and this desktop's keys, not of another platform's
// computer, phone, menu bar, file viewer or key symbols. Every string literal of the program's sources (comments, tests
// and testing helpers aside) and every page of Resources is read; a literal that is part of a log call is not
// shown to anyone. What must keep another platform's word, because it is a stored value, an analytics property or
// what a peer reads, is listed below with its reason.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

const QRegularExpression kForeignWords(QStringLiteral(
    R"(\bMac\b|\bmacOS\b|\bMacOS\b|\biPhone\b|\biPad\b|[Mm]enu [Bb]ar|Top Menu|\bFinder\b|\x{2318}|\x{2325}|\x{21E7}|\x{2303}|\\u2318|\\u2325|\\u21E7|\\u2303)"));
const QRegularExpression kLogCall(QStringLiteral(R"(\b(log|logOnce|kivoLog|logFocus|qDebug|qWarning|qInfo)\s*\()"));

struct Allowed {
    const char* file;
    const char* literal;
    const char* why;
};

const Allowed kAllowed[] = {
    {"PlumLoft/model/global_settings_services.cpp", "\\u2303", "the analytics property of a saved shortcut"},
    {"PlumLoft/model/global_settings_services.cpp", "\\u2325", "the analytics property of a saved shortcut"},
    {"PlumLoft/model/global_settings_services.cpp", "\\u2318", "the analytics property of a saved shortcut"},
    {"PlumLoft/model/global_settings_services.cpp", "\\u21E7", "the analytics property of a saved shortcut"},
    {"PlumLoft/ui-kit/shortcut_formatter.cpp", "\\u2303", "the analytics property of a saved shortcut"},
    {"PlumLoft/ui-kit/shortcut_formatter.cpp", "\\u2325", "the analytics property of a saved shortcut"},
    {"PlumLoft/ui-kit/shortcut_formatter.cpp", "\\u2318", "the analytics property of a saved shortcut"},
    {"PlumLoft/ui-kit/shortcut_formatter.cpp", "\\u21E7", "the analytics property of a saved shortcut"},
    {"PlumLoft/settings-window/global_settings_view.cpp", "Add to Menu Bar", "the analytics property of an info toggle"},
    {"PlumLoft/settings-window/global_settings_view.cpp", "Hide Timer in Top Menu:", "the analytics property of an info toggle"},
    {"PlumLoft/settings-window/global_settings_view.cpp",
     "Disable 'Quit' in Top Menu:", "the analytics property of an info toggle"},
    {"PlumLoft/ui-kit/favicon_fetch.cpp", "Mozilla/5.0 (Macintosh;", "the user agent sites answer with their icons"},
    {"PlumLoft/cloud/kivo_cloud_service.cpp", "Mac", "the device name the phone application reads"},
    {"PlumLoft/cloud/kivo_database_service.cpp", "Mac", "the device name the phone application reads"},
    {"PlumLoft/cloud/kivo_database_service.cpp", "iPhone", "the device name the phone application reads"},
    {"shared-core/safari_user_agent.cpp", "iPhone OS", "the token of the phone's user agent that it rewrites"},
};

struct Literal {
    qsizetype position;
    QString text;
};

// The string literals of C++ source, raw strings included; comments and character literals are skipped.
std::vector<Literal> stringLiterals(const QString& source) {
    static const QRegularExpression rawStart(QStringLiteral(R"(R"([^(\s]*)\()"));
    std::vector<Literal> literals;
    const qsizetype n = source.size();
    qsizetype i = 0;
    while (i < n) {
        if (source.mid(i, 2) == QLatin1String("//")) {
            const qsizetype end = source.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
            continue;
        }
        if (source.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        const QChar c = source.at(i);
        if (c == QLatin1Char('R') && (i == 0 || !(source.at(i - 1).isLetterOrNumber() || source.at(i - 1) == QLatin1Char('_')))) {
            const QRegularExpressionMatch raw =
                rawStart.match(source, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (raw.hasMatch()) {
                const QString close = QLatin1Char(')') + raw.captured(1) + QLatin1Char('"');
                const qsizetype from = raw.capturedEnd();
                const qsizetype end = source.indexOf(close, from);
                literals.push_back({i, source.mid(from, (end < 0 ? n : end) - from)});
                i = end < 0 ? n : end + close.size();
                continue;
            }
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < n && source.at(j) != c && source.at(j) != QLatin1Char('\n')) {
                j += source.at(j) == QLatin1Char('\\') ? 2 : 1;
            }
            if (c == QLatin1Char('"')) {
                literals.push_back({i, source.mid(i + 1, j - i - 1)});
            }
            i = j + 1;
            continue;
        }
        ++i;
    }
    return literals;
}

// Whether the statement the literal stands in is a log call: from the end of the previous statement or block.
bool inLogCall(const QString& source, qsizetype position) {
    qsizetype start = -1;
    for (const QChar boundary : {QLatin1Char(';'), QLatin1Char('{'), QLatin1Char('}')}) {
        start = std::max(start, source.lastIndexOf(boundary, position));
    }
    return kLogCall.match(source.mid(start + 1, position - start - 1)).hasMatch();
}

bool allowed(const QString& file, const QString& literal) {
    for (const Allowed& entry : kAllowed) {
        if (file == QLatin1String(entry.file) && literal.startsWith(QString::fromUtf8(entry.literal))) {
            return true;
        }
    }
    return false;
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(DesktopWordsTest, TheLexerFindsLiteralsAndLogCalls) {
    const QString source = QStringLiteral(
        "// \"a comment on this Mac\"\n"
        "show(QStringLiteral(\"on this Mac\"), '\"', R\"(raw \"Mac\")\");\n"
        "/* \"block\" */ log(LogCategory::APP,\n    QStringLiteral(\"menu bar item\"));\n"
        "text(\"a \\\"quoted\\\" word\");\n");
    const std::vector<Literal> literals = stringLiterals(source);
    ASSERT_EQ(literals.size(), 4u);
    EXPECT_EQ(literals[0].text, QStringLiteral("on this Mac"));
    EXPECT_EQ(literals[1].text, QStringLiteral("raw \"Mac\""));
    EXPECT_EQ(literals[2].text, QStringLiteral("menu bar item"));
    EXPECT_EQ(literals[3].text, QStringLiteral("a \\\"quoted\\\" word"));
    EXPECT_FALSE(inLogCall(source, literals[0].position));
    EXPECT_TRUE(inLogCall(source, literals[2].position));
    EXPECT_FALSE(inLogCall(source, literals[3].position));
}

TEST(DesktopWordsTest, ShownTextsUseThisDesktopsWords) {
    const QString root = testing::sourceDir();
    QStringList found;
    for (const char* top :
         {"PlumLoft", "viewkit", "platform", "PlumLoftMacCore", "shared-core", "shared-contracts", "relaunch-helper"}) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = QDir(root).relativeFilePath(path);
            if (file.endsWith(QLatin1String("_test.cpp")) || file.contains(QLatin1String("/testing/"))) {
                continue;
            }
            const QString source = readText(path);
            for (const Literal& literal : stringLiterals(source)) {
                if (kForeignWords.match(literal.text).hasMatch() && !inLogCall(source, literal.position) &&
                    !allowed(file, literal.text)) {
                    found << QStringLiteral("%1:%2: \"%3\"")
                                 .arg(file)
                                 .arg(source.left(literal.position).count(QLatin1Char('\n')) + 1)
                                 .arg(literal.text);
                }
            }
        }
    }
    QDirIterator pages(root + QStringLiteral("/Resources"),
                       {QStringLiteral("*.html"), QStringLiteral("*.js"), QStringLiteral("*.json")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString path = pages.next();
        if (kForeignWords.match(readText(path)).hasMatch()) {
            found << QDir(root).relativeFilePath(path);
        }
    }
    EXPECT_TRUE(found.isEmpty()) << "texts naming another platform's computer, menu bar or keys:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace plumloft
