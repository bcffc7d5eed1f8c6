#include "shared-core/safari_user_agent.h"

#include "shared-core/regular_expression.h"

namespace plumloft::SafariUserAgent {

QString osVersionToken(qint64 major, qint64 minor, qint64 patch) {
    QString token = QStringLiteral("%1_%2").arg(major).arg(minor);
    if (patch >= 1) {
        token += QStringLiteral("_%1").arg(patch);
    }
    return token;
}

QString derive(const QString& userAgent, qint64 major, qint64 minor, qint64 patch) {
    const QString osToken = QStringLiteral("iPhone OS ") + osVersionToken(major, minor, patch);
    QString rewritten = userAgent;
    if (const auto os = RegularExpression::compile(QStringLiteral("iPhone OS \\d+(?:_\\d+)*"))) {
        rewritten = os->replacingMatches(userAgent, RegularExpression::escapedTemplate(osToken));
    }
    // Not a phone user agent: leave it alone, its Version token included.
    if (rewritten == userAgent && !userAgent.contains(osToken)) {
        return userAgent;
    }
    const QString versionToken = QStringLiteral("Version/%1.%2").arg(major).arg(minor);
    const auto version = RegularExpression::compile(QStringLiteral("Version/\\d+(?:\\.\\d+)*"));
    if (!version) {
        return rewritten;
    }
    return version->replacingMatches(rewritten, RegularExpression::escapedTemplate(versionToken));
}

}  // namespace plumloft::SafariUserAgent
