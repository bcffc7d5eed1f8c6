#include "PlumLoft/older-main-window/older_sidebar_rows.h"

#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft {

QString olderGroupTitle(const RizovOdurivInstance& group, int position) {
    if (!group.groupName.isEmpty()) {
        return group.groupName;
    }
    return QStringLiteral("Group #%1").arg(position + 1);
}

std::optional<QString> olderStreakText(int days) {
    if (days < 1) {
        return std::nullopt;
    }
    return QStringLiteral("%1 day%2").arg(days).arg(days == 1 ? QString() : QStringLiteral("s"));
}

std::vector<OlderWeekdayLetter> olderWeekdayStrip(const std::vector<bool>& daysActive, bool isActiveNow, int todayWeekday) {
    static const char* const kLetters[] = {"S", "M", "T", "W", "T", "F", "S"};
    std::vector<OlderWeekdayLetter> strip;
    for (size_t i = 0; i < daysActive.size() && i < std::size(kLetters); ++i) {
        OlderWeekdayLetter letter{QString::fromLatin1(kLetters[i]), OlderWeekdayLetter::Look::inactive};
        if (isActiveNow && int(i) + 1 == todayWeekday) {
            letter.look = OlderWeekdayLetter::Look::today;
        } else if (daysActive[i]) {
            letter.look = OlderWeekdayLetter::Look::active;
        }
        strip.push_back(letter);
    }
    return strip;
}

OlderKivoDot olderKivoDot(KivoMacStatus::Case status) {
    switch (status) {
    case KivoMacStatus::Case::inRangeIdle:
        return OlderKivoDot::positive;
    case KivoMacStatus::Case::blocking:
        return OlderKivoDot::negative;
    case KivoMacStatus::Case::onTemporaryBreak:
    case KivoMacStatus::Case::outOfRange:
        return OlderKivoDot::highlight;
    case KivoMacStatus::Case::outsideSchedule:
    case KivoMacStatus::Case::disabled:
    case KivoMacStatus::Case::updatingPosition:
    case KivoMacStatus::Case::noSignal:
        break;
    }
    return OlderKivoDot::gray;
}

QString olderKivoSubtitle(bool isUpdatingPosition, const std::optional<QString>& positionText, const QString& statusTitle) {
    if (isUpdatingPosition) {
        return QStringLiteral("Updating position...");
    }
    return positionText.value_or(statusTitle);
}

}  // namespace plumloft
