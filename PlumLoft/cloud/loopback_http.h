#pragma once

#include <QByteArray>
#include <QString>
#include <map>

// The small HTTP/1.1 reader and writer of the loopback sign-in listener: one request per connection, a body
// only through "Content-Length", no keep-alive, no percent-decoding of the path, only "Content-Length",
// "Content-Type" and "Host" interpreted. Pure functions, callable from any thread.
namespace plumloft::LoopbackHTTP {

struct Request {
    // The first word of the request line exactly as received.
    QString method;
    // The request target up to its first "?", not decoded.
    QString path;
    // The last "Content-Type" line's value; empty when there is none.
    QString contentType;
    // Exactly "Content-Length" bytes after the head, as UTF-8 with invalid sequences replaced.
    QString body;
    // The last "Host" line's value: the listener answers only requests addressed to itself.
    QString host;
    // The request target after its first "?", not decoded; empty when there is none.
    QString query;
    bool operator==(const Request&) const = default;
};

struct Parse {
    enum class Kind { request, incomplete, malformed, tooLarge };
    Kind kind = Kind::incomplete;
    Request request;  // for `request` only

    static Parse complete(Request request) { return {Kind::request, std::move(request)}; }
    static Parse of(Kind kind) { return {kind, {}}; }
    bool operator==(const Parse& other) const {
        return kind == other.kind && (kind != Kind::request || request == other.request);
    }
};

// The verdict on every byte received so far on one connection; a buffer longer than `cap`, or a head that
// announces more, is tooLarge.
Parse parse(const QByteArray& buffer, qsizetype cap);
// An HTML form body: pairs split at "&" and the first "=", "+" as a blank, percent escapes as UTF-8 (left as
// they are when they do not decode); the first occurrence of a key wins.
std::map<QString, QString> parseForm(const QString& body);
// The whole answer: status line, HTML content type, length, no caching, no referrer, connection close, body.
QByteArray response(const QString& status, const QString& body);
// A dark one-line HTML page with the title and message, both escaped.
QString page(const QString& title, const QString& message);

}  // namespace plumloft::LoopbackHTTP
