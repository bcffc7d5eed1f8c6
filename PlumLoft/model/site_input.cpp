#include "PlumLoft/model/site_input.h"

#include "platform/foundation/text.h"

namespace plumloft {

std::optional<QString> normalizeSiteInput(const QString& input) {
    QString site = text::lowercased(text::trimmed(input));
    for (const QString& prefix : {QStringLiteral("https://"), QStringLiteral("http://"), QStringLiteral("www.")}) {
        if (site.startsWith(prefix)) {
            site.remove(0, prefix.size());
        }
    }
    while (site.endsWith(QLatin1Char('/'))) {
        site.chop(1);
    }
    if (site.isEmpty() || site.contains(QLatin1Char(' '))) {
        return std::nullopt;
    }
    return site;
}

}  // namespace plumloft
