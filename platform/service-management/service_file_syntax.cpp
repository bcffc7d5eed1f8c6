#include "platform/service-management/service_file_syntax.h"

namespace plumloft::service_file_syntax {
namespace {

// A double-quoted systemd string: C escapes inside, "%" doubled since specifiers are expanded.
QString systemdQuoted(const QString& value) {
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        switch (c.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            case '%':
                out += QStringLiteral("%%");
                break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                    out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
                } else {
                    out += c;
                }
        }
    }
    out += QLatin1Char('"');
    return out;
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
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        }
        quoted += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    quoted += QLatin1Char('"');
    // ...then the escapes of every key-file string, which a reader undoes before it unquotes.
    QString out;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace plumloft::service_file_syntax
