#include "PlumLoftMacCore/site_hosts.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

#include "platform/foundation/locations.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text.h"

namespace plumloft::SiteHosts {
namespace {

bool isAsciiAlpha(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c) {
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Characters RFC 3986 allows somewhere in a URI (unreserved, reserved and "%"). Non-ASCII characters are let
// through so that a typed international domain still has a host; everything else (blanks, quotes, "<", ...)
// makes the text unparsable.
bool isUriCharacter(QChar c) {
    if (c.unicode() > 0x7F) {
        return true;
    }
    if (isAsciiAlpha(c) || isAsciiDigit(c)) {
        return true;
    }
    return QStringView(u"-._~:/?#[]@!$&'()*+,;=%").contains(c);
}

bool hasValidCharacters(const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isUriCharacter(c)) {
            return false;
        }
        if (c == u'%' && (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))) {
            return false;
        }
    }
    return true;
}

bool isValidScheme(QStringView scheme) {
    if (scheme.isEmpty() || !isAsciiAlpha(scheme[0])) {
        return false;
    }
    for (const QChar c : scheme) {
        if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.') {
            return false;
        }
    }
    return true;
}

bool isAllDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

// The host part of the authority of an RFC 3986 URI, still percent-encoded; none when there is no authority
// or the text is not a URI.
std::optional<QString> rawHost(const QString& text) {
    if (!hasValidCharacters(text)) {
        return std::nullopt;
    }
    const qsizetype colon = text.indexOf(u':');
    const qsizetype firstDelimiter = [&] {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u':' || text[i] == u'/' || text[i] == u'?' || text[i] == u'#') {
                return i;
            }
        }
        return text.size();
    }();
    // Without a scheme the text is a relative reference, which has no host we can trust.
    if (colon < 0 || colon != firstDelimiter || !isValidScheme(QStringView(text).left(colon))) {
        return std::nullopt;
    }
    const QStringView rest = QStringView(text).mid(colon + 1);
    if (!rest.startsWith(u"//")) {
        return std::nullopt;
    }
    const QStringView afterSlashes = rest.mid(2);
    qsizetype authorityEnd = afterSlashes.size();
    for (qsizetype i = 0; i < afterSlashes.size(); ++i) {
        if (afterSlashes[i] == u'/' || afterSlashes[i] == u'?' || afterSlashes[i] == u'#') {
            authorityEnd = i;
            break;
        }
    }
    const QStringView authority = afterSlashes.left(authorityEnd);
    const QStringView tail = afterSlashes.mid(authorityEnd);
    // Brackets belong only to an IP literal, and a fragment holds no second "#".
    if (tail.contains(u'[') || tail.contains(u']')) {
        return std::nullopt;
    }
    const qsizetype hash = tail.indexOf(u'#');
    if (hash >= 0 && tail.mid(hash + 1).contains(u'#')) {
        return std::nullopt;
    }
    const qsizetype at = authority.lastIndexOf(u'@');
    const QStringView userInfo = at >= 0 ? authority.left(at) : QStringView();
    if (userInfo.contains(u'[') || userInfo.contains(u']')) {
        return std::nullopt;
    }
    const QStringView hostAndPort = at >= 0 ? authority.mid(at + 1) : authority;
    if (hostAndPort.startsWith(u'[')) {
        const qsizetype close = hostAndPort.indexOf(u']');
        if (close < 0) {
            return std::nullopt;
        }
        const QStringView after = hostAndPort.mid(close + 1);
        if (!after.isEmpty() && !(after.startsWith(u':') && isAllDigits(after.mid(1)))) {
            return std::nullopt;
        }
        return hostAndPort.mid(1, close - 1).toString();
    }
    const qsizetype portColon = hostAndPort.lastIndexOf(u':');
    const QStringView hostPart = portColon >= 0 ? hostAndPort.left(portColon) : hostAndPort;
    if (portColon >= 0 && !isAllDigits(hostAndPort.mid(portColon + 1))) {
        return std::nullopt;
    }
    if (hostPart.contains(u':') || hostPart.contains(u'[') || hostPart.contains(u']')) {
        return std::nullopt;
    }
    return hostPart.toString();
}

bool isInsideDirectory(const QString& path, const QString& directory) {
    return path == directory || path.startsWith(directory + QLatin1Char('/'));
}

}  // namespace

QString feedbackSurveyHost() {
    const QString address = serviceSetting(QStringLiteral("feedback_survey_url"));
    if (address.isEmpty()) {
        return {};
    }
    return host(address).value_or(QString());
}

std::optional<QString> host(const QString& text) {
    QString trimmed = text::trimmed(text);
    if (!trimmed.contains(QStringLiteral("://"))) {
        trimmed.prepend(QStringLiteral("https://"));
    }
    const auto raw = rawHost(trimmed);
    if (!raw || raw->isEmpty()) {
        return std::nullopt;
    }
    QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(raw->toUtf8()));
    const bool ascii = std::all_of(decoded.begin(), decoded.end(), [](QChar c) { return c.unicode() <= 0x7F; });
    if (!ascii) {
        const QByteArray ace = QUrl::toAce(decoded);
        if (ace.isEmpty()) {
            return std::nullopt;
        }
        decoded = QString::fromLatin1(ace);
    }
    QString result = text::lowercased(decoded);
    while (result.endsWith(QLatin1Char('.'))) {
        result.chop(1);
    }
    return result;
}

bool isOwnPage(const QString& url) {
    const QString trimmed = text::trimmed(url);
    if (text::lowercased(trimmed).startsWith(QStringLiteral("file:"))) {
        const QUrl fileUrl(trimmed);
        if (!fileUrl.isValid() || !fileUrl.isLocalFile()) {
            return false;
        }
        const QString path = fileUrl.toLocalFile();
        if (!QDir::isAbsolutePath(path)) {
            return false;
        }
        // A file that does not exist has no canonical path and is not one of ours.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        const auto resources = locations::resourcesDirectory();
        return !canonical.isEmpty() && resources && isInsideDirectory(canonical, *resources);
    }
    const auto pageHost = host(trimmed);
    if (!pageHost) {
        return false;
    }
    if (isSameOrSubdomain(*pageHost, QString::fromLatin1(productWebDomain))) {
        return true;
    }
    const QString survey = feedbackSurveyHost();
    return !survey.isEmpty() && *pageHost == survey;
}

bool isSameOrSubdomain(const QString& host, const QString& domain) {
    const QString lower = text::lowercased(domain);
    return host == lower || host.endsWith(QLatin1Char('.') + lower);
}

}  // namespace plumloft::SiteHosts
