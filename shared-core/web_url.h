#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace plumloft::web_url {

// Parses text the way the phone side's URL type does: strictly (no repairs such as encoding spaces), and an
// empty text is no URL. Relative references parse; they simply have no scheme or host.
std::optional<QUrl> parse(const QString& text);
// The URL's own text, fully encoded: what patterns are matched against.
QString text(const QUrl& url);
// The host, or absent when the URL has no authority part. An empty authority ("file:///x") gives "".
std::optional<QString> host(const QUrl& url);
// The scheme lower-cased; absent when there is none.
std::optional<QString> scheme(const QUrl& url);
bool isHttpOrHttps(const QUrl& url);

}  // namespace plumloft::web_url
