#include "shared-core/link_detector.h"

#include <QRegularExpression>
#include <set>

#include "platform/foundation/text.h"

namespace plumloft {
namespace {

// Generic top-level domains common enough in pasted text; two-letter country domains are listed separately.
const std::set<QString>& genericTopLevelDomains() {
    static const std::set<QString> domains = [] {
        std::set<QString> out;
        for (const char* d :
             {"com",    "org",   "net",   "edu",    "gov",    "mil",       "int",     "info",   "biz",     "name",    "pro",
              "mobi",   "aero",  "coop",  "museum", "jobs",   "travel",    "tel",     "asia",   "cat",     "post",    "xxx",
              "app",    "dev",   "page",  "blog",   "shop",   "store",     "online",  "site",   "website", "tech",    "xyz",
              "club",   "live",  "news",  "media",  "link",   "cloud",     "design",  "art",    "music",   "video",   "games",
              "social", "life",  "world", "today",  "email",  "network",   "digital", "agency", "studio",  "space",   "fun",
              "top",    "wiki",  "photo", "photos", "events", "community", "chat",    "help",   "support", "company", "group",
              "team",   "works", "zone",  "one",    "new",    "google",    "youtube", "apple",  "amazon"}) {
            out.insert(QString::fromLatin1(d));
        }
        return out;
    }();
    return domains;
}

// ISO 3166-1 alpha-2 country domains, plus "uk", "eu" and "su".
const std::set<QString>& countryTopLevelDomains() {
    static const std::set<QString> domains = [] {
        const char* codes =
            "ac ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bm bn bo br bs bt bw by "
            "bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz ec ee eg er es et eu fi "
            "fj fk fm fo fr ga gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu gw gy hk hm hn hr ht hu id ie il im in "
            "io iq ir is it je jm jo jp ke kg kh ki km kn kp kr kw ky kz la lb lc li lk lr ls lt lu lv ly ma mc md "
            "me mg mh mk ml mm mn mo mp mq mr ms mt mu mv mw mx my mz na nc ne nf ng ni nl no np nr nu nz om pa pe "
            "pf pg ph pk pl pm pn pr ps pt pw py qa re ro rs ru rw sa sb sc sd se sg sh si sk sl sm sn so sr ss st "
            "su sv sx sy sz tc td tf tg th tj tk tl tm tn to tr tt tv tw tz ua ug uk us uy uz va vc ve vg vi vn vu "
            "wf ws ye yt za zm zw";
        std::set<QString> out;
        for (const QString& code : QString::fromLatin1(codes).split(u' ', Qt::SkipEmptyParts)) {
            out.insert(code);
        }
        return out;
    }();
    return domains;
}

bool isKnownTopLevelDomain(const QString& tld) {
    const QString lower = text::lowercased(tld);
    return genericTopLevelDomains().count(lower) || countryTopLevelDomains().count(lower);
}

// Letters of scripts written without spaces between words: a link may start or end right against them, so
// they never join a link's first label and never stop one from starting.
const QString kUnspacedScripts = QStringLiteral(R"(\p{Han}\p{Hiragana}\p{Katakana}\p{Hangul}\p{Thai})");

// What ends a link: white space, invisible format and control characters (a zero-width space from a copied
// page), pictographs, the characters URLs never hold unescaped, and punctuation outside ASCII (dashes,
// typographic quotes, ellipsis, and the full stops, commas and brackets of CJK text).
const QString kLinkEnd =
    QStringLiteral(R"(\s\p{Cc}\p{Cf}\p{So}<>"'`{}|\\^\x{00AB}\x{00BB}\x{2010}-\x{205E}\x{3000}-\x{303F}\x{FF01}-\x{FF0F})"
                   R"(\x{FF1A}-\x{FF20}\x{FF3B}-\x{FF40}\x{FF5B}-\x{FF65})");

const QRegularExpression& candidatePattern() {
    static const QRegularExpression pattern = [] {
        // A letter or digit that belongs to a word written with spaces; "%1" is the list of unspaced scripts.
        const QString wordChar = QStringLiteral(R"((?:[^\P{L}%1]|\p{N}))").arg(kUnspacedScripts);
        const QString notAfterWord = QStringLiteral(R"((?<![^\P{L}%1])(?<!\p{N}))").arg(kUnspacedScripts);
        const QString label = QStringLiteral(R"(%1(?:(?:%1|-)*%1)?)").arg(wordChar);
        // A top-level domain, and what may not follow one.
        const QString tld = QStringLiteral(R"([^\P{L}%1]{2,63}(?!%2|[\-@]))").arg(kUnspacedScripts, wordChar);
        const QString source =
            // An address with a scheme.
            QStringLiteral(R"((?<scheme>%1[a-z][a-z0-9+.\-]*://[^%2]+))").arg(notAfterWord, kLinkEnd) +
            // An e-mail address.
            QStringLiteral(R"(|(?<email>%1(?<![._%+\-])(?:%2|[._%+\-])+@(?:%3\.)+%4))").arg(notAfterWord, wordChar, label, tld) +
            // A host name, optionally with a port, path, query or fragment.
            QStringLiteral(R"(|(?<host>%1(?<![@._\-/:])(?<www>www\.)?(?:%2\.)+(?<tld>%3))"
                           R"((?::\d{1,5})?(?:[/?#][^%4]*)?))")
                .arg(notAfterWord, label, tld, kLinkEnd);
        return QRegularExpression(source,
                                  QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    }();
    return pattern;
}

QChar openerFor(QChar closer) {
    switch (closer.unicode()) {
    case ')':
        return u'(';
    case ']':
        return u'[';
    case '}':
        return u'{';
    case '>':
        return u'<';
    default:
        return QChar();
    }
}

// Drops what a sentence or a bracket adds after a link: "(see https://x.com/a)." ends at "a".
qsizetype trimmedLength(QStringView link) {
    qsizetype length = link.size();
    while (length > 0) {
        const QChar last = link[length - 1];
        if (QStringView(u".,;:!?'\"*_~").contains(last) || last == QChar(0x2026) || last == QChar(0x201D) ||
            last == QChar(0x2019) || last == QChar(0x00BB)) {
            --length;
            continue;
        }
        const QChar opener = openerFor(last);
        if (!opener.isNull()) {
            const QStringView body = link.left(length);
            if (body.count(opener) < body.count(last)) {
                --length;
                continue;
            }
        }
        break;
    }
    return length;
}

}  // namespace

std::vector<LinkDetector::Link> LinkDetector::detect(const QString& text) {
    std::vector<Link> links;
    auto it = candidatePattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QString prefix;
        qsizetype start = match.capturedStart();
        QStringView body = QStringView(text).mid(start, match.capturedLength());
        if (match.capturedLength(QStringLiteral("email")) > 0) {
            prefix = QStringLiteral("mailto:");
        } else if (match.capturedLength(QStringLiteral("host")) > 0) {
            // A bare name needs a top-level domain we know; "www." says enough on its own.
            if (match.capturedLength(QStringLiteral("www")) == 0 &&
                !isKnownTopLevelDomain(match.captured(QStringLiteral("tld")))) {
                continue;
            }
            prefix = QStringLiteral("http://");
        }
        const qsizetype length = trimmedLength(body);
        if (length == 0) {
            continue;
        }
        const QString candidate = body.left(length).toString();
        if (prefix.isEmpty() && candidate.endsWith(QStringLiteral("://"))) {
            continue;  // a scheme with nothing after it
        }
        const QUrl url(prefix + candidate, QUrl::TolerantMode);
        if (!url.isValid() || (prefix != QStringLiteral("mailto:") && url.host().isEmpty())) {
            continue;
        }
        links.push_back({url, start, length});
    }
    return links;
}

}  // namespace plumloft
