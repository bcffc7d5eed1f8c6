#pragma once

#include <QString>
#include <QUrl>
#include <vector>

namespace plumloft {

// Finds the links a person means in free text: addresses with a scheme ("https://…", "ftp://…"), addresses
// that start with "www.", bare domains with a known top-level domain ("example.com/path"), and e-mail
// addresses (reported as "mailto:" links). Web addresses without a scheme are reported as http. Trailing
// sentence punctuation and unbalanced closing brackets or quotes are not part of a link, so a link at the end
// of a sentence or inside parentheses comes out clean. In Chinese, Japanese or Thai text, written without
// spaces, a link may stand right against the words around it. Links are reported in text order.
class LinkDetector {
public:
    struct Link {
        QUrl url;
        qsizetype start = 0;  // UTF-16 offset in the text
        qsizetype length = 0;
    };

    static std::vector<Link> detect(const QString& text);
};

}  // namespace plumloft
