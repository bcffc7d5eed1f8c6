#include "platform/service-management/service_file_syntax.h"

#include <algorithm>
#include <initializer_list>

namespace plumloft::service_file_syntax {
namespace {

struct Escape {
    char16_t character;
    const char* replacement;
};

// Replaces the characters of `table`; other control characters become "\xNN" when `hexForControls` is set.
QString escaped(const QString& value, std::initializer_list<Escape> table, bool hexForControls = false) {
    QString out;
    for (const QChar c : value) {
        const auto* escape =
            std::find_if(table.begin(), table.end(), [c](const Escape& e) { return e.character == c.unicode(); });
        if (escape != table.end()) {
            out += QLatin1String(escape->replacement);
        } else if (hexForControls && (c.unicode() < 0x20 || c.unicode() == 0x7f)) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

// A double-quoted systemd string: C escapes inside, "%" doubled since specifiers are expanded.
QString systemdQuoted(const QString& value) {
    return QLatin1Char('"') +
           escaped(value, {{u'\\', "\\\\"}, {u'"', "\\\""}, {u'\n', "\\n"}, {u'\t', "\\t"}, {u'%', "%%"}}, true) +
           QLatin1Char('"');
}

}  // namespace

QString systemdExecProgram(const QString& path) {
    return systemdQuoted(path);
}

QString systemdEnvironmentAssignment(const QString& name, const QString& value) {
    return systemdQuoted(name + QLatin1Char('=') + value);
}

QString desktopEntryExecArgument(const QString& value) {
    // The quoting rule of Exec= first...
    const QString quoted = QLatin1Char('"') +
                           escaped(value, {{u'"', "\\\""}, {u'`', "\\`"}, {u'$', "\\$"}, {u'\\', "\\\\"}, {u'%', "%%"}}) +
                           QLatin1Char('"');
    // ...then the escapes of every key-file string, which a reader undoes before it unquotes.
    return escaped(quoted, {{u'\\', "\\\\"}, {u'\n', "\\n"}, {u'\t', "\\t"}, {u'\r', "\\r"}});
}

}  // namespace plumloft::service_file_syntax
