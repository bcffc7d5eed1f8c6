#include "PlumLoft/bug-report/feedback_form.h"

#include <QStringList>
#include <cmath>

namespace plumloft {

QString feedbackQueryValue(const QString& value) {
    // QUrl keeps the unreserved characters (letters, digits, - . _ ~) by itself; these are the rest of the set.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral("@!$'()*,/:;?")));
}

std::optional<QUrl> makeFeedbackFormURL(const FeedbackFacts& facts) {
    const QUrl base(facts.formAddress, QUrl::StrictMode);
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty()) {
        return std::nullopt;
    }
    QStringList items;
    const auto add = [&items](const char* key, const std::optional<QString>& value) {
        if (value) {
            items << QString::fromLatin1(key) + QLatin1Char('=') + feedbackQueryValue(*value);
        }
    };
    add("analytics_id", facts.analyticsId);
    add("app_version", facts.appVersion);
    add("channel", QStringLiteral("direct"));
    add("country", facts.country);
    add("device", facts.device);
    add("os_version", facts.osVersion);
    if (facts.tenureDays) {
        add("tenure_days", QString::number(*facts.tenureDays));
    }
    items.sort();
    const QUrl url(facts.formAddress + QLatin1Char(base.hasQuery() ? '&' : '?') + items.join(QLatin1Char('&')), QUrl::StrictMode);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

std::optional<qint64> installAgeDays(std::optional<Date> created, Date now) {
    if (!created) {
        return std::nullopt;
    }
    const double days = std::trunc((now - *created) / 86400.0);
    if (days < 0) {
        return std::nullopt;
    }
    return static_cast<qint64>(days);
}

}  // namespace plumloft
