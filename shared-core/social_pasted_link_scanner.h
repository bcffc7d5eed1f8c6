#pragma once

#include <QString>
#include <QUrl>
#include <vector>

namespace plumloft::SocialPastedLinkScanner {

// The web links (http or https) in a text, in text order, duplicates kept.
std::vector<QUrl> links(const QString& text);
// The links of a pasted text; a single link that the pasting broke across lines or spaces is joined again.
std::vector<QUrl> scan(const QString& pastedText);
bool isWebURL(const QUrl& url);

}  // namespace plumloft::SocialPastedLinkScanner
