#include "PlumLoft/cloud/loopback_http.h"

#include <QStringDecoder>
#include <QStringList>
#include <limits>
#include <optional>

namespace plumloft::LoopbackHTTP {
namespace {

bool isHorizontalSpace(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedHorizontally(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text[start])) {
        ++start;
    }
    while (end > start && isHorizontalSpace(text[end - 1])) {
        --end;
    }
    return text.mid(start, end - start);
}

// A decimal integer with at most one leading sign, in the signed 64-bit range, not negative.
std::optional<qint64> contentLength(const QString& value) {
    qsizetype i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == QLatin1Char('+') || value[i] == QLatin1Char('-'))) {
        negative = value[i] == QLatin1Char('-');
        ++i;
    }
    if (i == value.size()) {
        return std::nullopt;
    }
    qint64 number = 0;
    for (; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c - u'0';
        if (number > (std::numeric_limits<qint64>::max() - digit) / 10) {
            return std::nullopt;
        }
        number = number * 10 + digit;
    }
    if (negative && number != 0) {
        return std::nullopt;
    }
    return number;
}

std::optional<QString> strictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

QString decodeFormPart(QString part) {
    part.replace(QLatin1Char('+'), QLatin1Char(' '));
    const QByteArray utf8 = part.toUtf8();
    QByteArray decoded;
    decoded.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            decoded.append(utf8[i]);
            continue;
        }
        const int high = i + 1 < utf8.size() ? hexValue(utf8[i + 1]) : -1;
        const int low = i + 2 < utf8.size() ? hexValue(utf8[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return part;
        }
        decoded.append(char(high * 16 + low));
        i += 2;
    }
    return strictUtf8(decoded).value_or(part);
}

QString escaped(QString text) {
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return text;
}

}  // namespace

Parse parse(const QByteArray& buffer, qsizetype cap) {
    if (buffer.size() > cap) {
        return Parse::of(Parse::Kind::tooLarge);
    }
    const qsizetype separator = buffer.indexOf("\r\n\r\n");
    if (separator < 0) {
        return Parse::of(Parse::Kind::incomplete);
    }
    const std::optional<QString> head = strictUtf8(buffer.left(separator));
    if (!head) {
        return Parse::of(Parse::Kind::malformed);
    }
    const QStringList lines = head->split(QStringLiteral("\r\n"));
    QStringList words;
    for (const QString& word : lines.front().split(QLatin1Char(' '))) {
        if (!word.isEmpty()) {
            words.append(word);
        }
    }
    if (words.size() < 2) {
        return Parse::of(Parse::Kind::malformed);
    }
    Request request;
    request.method = words[0];
    request.path = words[1].section(QLatin1Char('?'), 0, 0);
    request.query = words[1].section(QLatin1Char('?'), 1);
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(QLatin1Char(':'));
        if (colon < 0) {
            continue;
        }
        const QString name = trimmedHorizontally(lines[i].left(colon));
        const QString value = trimmedHorizontally(lines[i].mid(colon + 1));
        if (name.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0) {
            const std::optional<qint64> parsed = contentLength(value);
            if (!parsed) {
                return Parse::of(Parse::Kind::malformed);
            }
            length = *parsed;
        } else if (name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) {
            request.contentType = value;
        } else if (name.compare(QLatin1String("Host"), Qt::CaseInsensitive) == 0) {
            request.host = value;
        }
    }
    const qsizetype headLength = separator + 4;
    if (length > qint64(cap) - headLength) {
        return Parse::of(Parse::Kind::tooLarge);
    }
    if (buffer.size() - headLength < length) {
        return Parse::of(Parse::Kind::incomplete);
    }
    request.body = QString::fromUtf8(buffer.mid(headLength, length));
    return Parse::complete(std::move(request));
}

std::map<QString, QString> parseForm(const QString& body) {
    std::map<QString, QString> form;
    for (const QString& piece : body.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString key = decodeFormPart(equals < 0 ? piece : piece.left(equals));
        const QString value = equals < 0 ? QString() : decodeFormPart(piece.mid(equals + 1));
        form.emplace(key, value);
    }
    return form;
}

QByteArray response(const QString& status, const QString& body) {
    const QByteArray bytes = body.toUtf8();
    QByteArray head = "HTTP/1.1 " + status.toUtf8() + "\r\n";
    head += "Content-Type: text/html; charset=utf-8\r\n";
    head += "Content-Length: " + QByteArray::number(bytes.size()) + "\r\n";
    head += "Cache-Control: no-store\r\n";
    head += "Referrer-Policy: no-referrer\r\n";
    head += "Connection: close\r\n";
    head += "\r\n";
    return head + bytes;
}

QString page(const QString& title, const QString& message) {
    return QStringLiteral(
               "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
               "content=\"width=device-width, initial-scale=1\"><title>PlumLoft</title><style>"
               "html,body{margin:0;height:100%;background:#1f1f1f;color:#fff;font-family:Outfit,-apple-system,system-ui,sans-"
               "serif}"
               "main{min-height:100%;display:flex;align-items:center;justify-content:center;text-align:center;padding:24px "
               "16px;box-sizing:border-box}h1{font-size:26px;font-weight:600;margin:0 0 "
               "10px}p{font-size:16px;color:#aaa;margin:0}"
               "</style></head><body><main><div><h1>") +
           escaped(title) + QStringLiteral("</h1><p>") + escaped(message) + QStringLiteral("</p></div></main></body></html>");
}

}  // namespace plumloft::LoopbackHTTP
