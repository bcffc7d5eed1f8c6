#include "platform/workspace/desktop_entry.h"

#include <QtGlobal>
#include <map>

namespace plumloft {
namespace {

// Undoes the escapes of a desktop-entry string value: \s \n \t \r \\ (an unknown escape is kept as written).
QString unescapeValue(const QString& raw) {
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= raw.size()) {
            value.append(c);
            continue;
        }
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case 's':
            value.append(QLatin1Char(' '));
            break;
        case 'n':
            value.append(QLatin1Char('\n'));
            break;
        case 't':
            value.append(QLatin1Char('\t'));
            break;
        case 'r':
            value.append(QLatin1Char('\r'));
            break;
        case '\\':
            value.append(QLatin1Char('\\'));
            break;
        default:
            value.append(c);
            value.append(next);
        }
    }
    return value;
}

bool isTrue(const QString& value) {
    return value == QLatin1String("true");
}

}  // namespace

QStringList desktopEntryLocaleKeys(const QString& localeName) {
    QString name = localeName.trimmed();
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX") || name.startsWith(QLatin1String("C."))) {
        return {};
    }
    QString modifier;
    if (const qsizetype at = name.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = name.mid(at + 1);
        name.truncate(at);
    }
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) {
        name.truncate(dot);
    }
    QString lang = name;
    QString country;
    if (const qsizetype underscore = name.indexOf(QLatin1Char('_')); underscore >= 0) {
        lang = name.left(underscore);
        country = name.mid(underscore + 1);
    }
    QStringList keys;
    if (!country.isEmpty() && !modifier.isEmpty()) {
        keys << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
    }
    if (!country.isEmpty()) {
        keys << lang + QLatin1Char('_') + country;
    }
    if (!modifier.isEmpty()) {
        keys << lang + QLatin1Char('@') + modifier;
    }
    if (!lang.isEmpty()) {
        keys << lang;
    }
    return keys;
}

QString messagesLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& content, const QStringList& localeKeys) {
    bool inGroup = false;
    bool sawGroup = false;
    std::map<QString, QString> values;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            // Only the first group counts; a second "[Desktop Entry]" is malformed and ignored.
            inGroup = !sawGroup && line == QLatin1String("[Desktop Entry]");
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup) {
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        // The first occurrence of a key wins, as in the reference parsers.
        values.emplace(key, unescapeValue(line.mid(equals + 1).trimmed()));
    }
    auto value = [&](const QString& key) {
        auto found = values.find(key);
        return found == values.end() ? QString() : found->second;
    };
    auto localised = [&](const QString& key) {
        for (const QString& locale : localeKeys) {
            auto found = values.find(key + QLatin1Char('[') + locale + QLatin1Char(']'));
            if (found != values.end() && !found->second.isEmpty()) {
                return found->second;
            }
        }
        return value(key);
    };

    DesktopEntry entry;
    entry.type = value(QStringLiteral("Type"));
    entry.name = localised(QStringLiteral("Name"));
    entry.hidden = isTrue(value(QStringLiteral("Hidden")));
    if (!sawGroup || (!entry.hidden && (entry.type.isEmpty() || entry.name.isEmpty()))) {
        return std::nullopt;
    }
    entry.icon = localised(QStringLiteral("Icon"));
    entry.exec = value(QStringLiteral("Exec"));
    entry.tryExec = value(QStringLiteral("TryExec"));
    entry.startupWMClass = value(QStringLiteral("StartupWMClass"));
    entry.noDisplay = isTrue(value(QStringLiteral("NoDisplay")));
    return entry;
}

std::optional<QStringList> splitExecArguments(const QString& exec) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec.at(i + 1))) {
                current.append(exec.at(++i));
            } else {
                current.append(c);
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArgument) {
                arguments << current;
                current.clear();
                inArgument = false;
            }
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current.append(exec.at(++i));
        } else {
            current.append(c);
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments << current;
    }
    return arguments;
}

std::optional<QStringList> expandExec(const DesktopEntry& entry, const QList<QUrl>& urls) {
    const auto split = splitExecArguments(entry.exec);
    if (!split || split->isEmpty()) {
        return std::nullopt;
    }
    QStringList files;
    QStringList addresses;
    for (const QUrl& url : urls) {
        addresses << url.toString(QUrl::FullyEncoded);
        if (url.isLocalFile()) {
            files << url.toLocalFile();
        }
    }
    QStringList expanded;
    for (const QString& argument : *split) {
        if (argument == QLatin1String("%F")) {
            expanded << files;
            continue;
        }
        if (argument == QLatin1String("%U")) {
            expanded << addresses;
            continue;
        }
        if (argument == QLatin1String("%i")) {
            if (!entry.icon.isEmpty()) {
                expanded << QStringLiteral("--icon") << entry.icon;
            }
            continue;
        }
        QString out;
        bool dropped = false;
        for (qsizetype i = 0; i < argument.size(); ++i) {
            const QChar c = argument.at(i);
            if (c != QLatin1Char('%') || i + 1 >= argument.size()) {
                out.append(c);
                continue;
            }
            // A code that expands to nothing drops an argument made of the code alone.
            auto appendFirst = [&](const QStringList& values) {
                if (values.isEmpty()) {
                    dropped = argument.size() == 2;
                } else {
                    out.append(values.first());
                }
            };
            switch (argument.at(++i).unicode()) {
            case '%':
                out.append(QLatin1Char('%'));
                break;
            case 'f':
                appendFirst(files);
                break;
            case 'u':
                appendFirst(addresses);
                break;
            case 'c':
                out.append(entry.name);
                break;
            case 'k':
                out.append(entry.path);
                break;
            default:
                // Deprecated (%d %D %n %N %v %m) and unknown codes expand to nothing.
                dropped = argument.size() == 2;
                break;
            }
        }
        if (!dropped) {
            expanded << out;
        }
    }
    if (expanded.isEmpty()) {
        return std::nullopt;
    }
    return expanded;
}

std::optional<QString> webAppStartURLFromArguments(const QStringList& arguments) {
    static const QString kPrefix = QStringLiteral("--app=");
    for (const QString& argument : arguments) {
        if (argument.startsWith(kPrefix) && argument.size() > kPrefix.size()) {
            return argument.mid(kPrefix.size());
        }
    }
    return std::nullopt;
}

}  // namespace plumloft
