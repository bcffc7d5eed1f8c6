#pragma once

#include <QString>
#include <QUrl>
#include <optional>

#include "platform/foundation/date.h"

namespace plumloft {

// The facts the feedback survey receives in its query; an absent one is left out.
struct FeedbackFacts {
    // The survey form's address, a setting; only an https address is opened.
    QString formAddress;
    std::optional<QString> appVersion;
    std::optional<QString> osVersion;
    std::optional<QString> device;
    std::optional<QString> country;
    std::optional<QString> analyticsId;
    std::optional<qint64> tenureDays;
};

// `value` percent-encoded for a survey query: letters, digits and @ ! $ ' ( ) * , - . / : ; ? _ ~ stay as they are,
// everything else (also & = + and blanks) becomes upper-case %XX of its UTF-8 bytes.
QString feedbackQueryValue(const QString& value);

// The form address with "?key=value&…" of the present facts (and "channel=direct"), sorted by key; none without a
// valid https form address.
std::optional<QUrl> makeFeedbackFormURL(const FeedbackFacts& facts);

// Whole days since `created`; none when the creation date is unknown or more than a day ahead of `now`.
std::optional<qint64> installAgeDays(std::optional<Date> created, Date now);

}  // namespace plumloft
