#include "shared-core/rule_sentence.h"

#include <QStringList>

namespace plumloft::RuleSentence {
namespace {

using Window = RuleFacts::Window;

// Fills "%@" and "%d" placeholders in order, as the templates are written.
QString fill(const QString& format, const QStringList& arguments) {
    QString result;
    result.reserve(format.size() + 16);
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'%' && i + 1 < format.size() && (format[i + 1] == u'@' || format[i + 1] == u'd')) {
            if (next < arguments.size()) {
                result += arguments[next];
            }
            ++next;
            ++i;
            continue;
        }
        result += c;
    }
    return result;
}

class Writer {
public:
    Writer(const RuleFacts& facts, const Localize& localize) : facts_(facts), localize_(localize) {}

    std::vector<QString> sentences() const {
        if (facts_.isDisabled) {
            return {t("Turned off. Not blocking right now.")};
        }
        const int blockCount = facts_.blockWindows ? facts_.blockWindows->count : 0;
        const auto showsLimits = decideShowsLimits(blockCount);
        if (!showsLimits) {
            return {t("No limits set yet.")};
        }
        const bool showLimits = *showsLimits;

        QStringList blockList;
        QStringList mainList;
        if (blockCount > 0) {
            const QString block = blockSentence(*facts_.blockWindows, showLimits);
            (showLimits ? blockList : mainList) << block;
        }
        if (showLimits) {
            const auto gate = gateSentence(blockCount > 0);
            if (gate) {
                mainList << *gate;
            }
            QString limit = limitSentence(blockCount > 0);
            if (!gate && blockCount > 0) {
                limit = fill(t("Otherwise %@"), {limit});
            }
            mainList << limit;
            if (facts_.limitWindows) {
                if (const auto summary = windowSummary(*facts_.limitWindows)) {
                    mainList << *summary;
                }
            }
            if (facts_.gracePeriodMinutes && *facts_.gracePeriodMinutes >= 1) {
                mainList << fill(t("No limits for the first %@ of use each day"), {minutesText(*facts_.gracePeriodMinutes)});
            }
        }
        if (facts_.breakWindows && facts_.breakWindows->count > 0) {
            mainList << breakSentence(*facts_.breakWindows);
        }
        if (!facts_.trimlySiteNames.empty()) {
            mainList << trimlySentence(facts_.trimlySiteNames);
        }

        std::vector<QString> paragraphs;
        for (const QStringList* list : {&blockList, &mainList}) {
            if (!list->isEmpty()) {
                paragraphs.push_back(list->join(QStringLiteral(". ")) + QLatin1Char('.'));
            }
        }
        return paragraphs;
    }

private:
    QString t(const char* fixed) const { return localize_(QString::fromUtf8(fixed)); }

    bool hasGate() const { return facts_.gateLabel.has_value() || facts_.pauseSeconds > 0; }

    // Whether the limit sentences are shown; absent means there is nothing to say but "No limits set yet.".
    std::optional<bool> decideShowsLimits(int blockCount) const {
        if (facts_.hasLimitRule && (facts_.dailyOpensLimit || hasGate() || facts_.dailyCapMinutes)) {
            return true;
        }
        if (blockCount > 0) {
            return false;
        }
        return std::nullopt;
    }

    QString timePart(const Window& window) const { return window.isAllDay ? t("all day") : window.timeText; }

    QString moreText(int count) const { return fill(t("+%d more"), {QString::number(count - 1)}); }

    QString blockSentence(const Window& window, bool omitEveryDay) const {
        QString sentence = fill(t("Fully blocked %@"), {timePart(window)});
        if (window.count >= 2) {
            sentence += QStringLiteral(", ") + moreText(window.count);
        } else if (window.isEveryDay) {
            if (!omitEveryDay) {
                sentence += QStringLiteral(", ") + t("every day");
            }
        } else {
            sentence += QStringLiteral(", ") + window.daysText;
        }
        return sentence;
    }

    std::optional<QString> gateSentence(bool otherwise) const {
        if (facts_.gateLabel) {
            const char* format = facts_.gateIsEarned ? (otherwise ? "Otherwise %@ to earn opens" : "%@ to earn opens")
                                                     : (otherwise ? "Otherwise %@ to open" : "%@ to open");
            return fill(t(format), {*facts_.gateLabel});
        }
        if (facts_.pauseSeconds < 1) {
            return std::nullopt;
        }
        return fill(t(otherwise ? "Otherwise %@ to open" : "%@ to open"), {pauseText(facts_.pauseSeconds)});
    }

    QString pauseText(int seconds) const {
        if (seconds >= 3600 && seconds % 3600 == 0) {
            return fill(t("%d hour pause"), {QString::number(seconds / 3600)});
        }
        if (seconds >= 60 && seconds % 60 == 0) {
            return fill(t("%d minute pause"), {QString::number(seconds / 60)});
        }
        return fill(t("%d second pause"), {QString::number(seconds)});
    }

    QString countText(int number, const char* one, const char* many) const {
        return fill(QStringLiteral("%d %@"), {QString::number(number), t(number == 1 ? one : many)});
    }

    QString durationText(int seconds) const {
        if (seconds >= 3600 && seconds % 3600 == 0) {
            return countText(seconds / 3600, "hour", "hours");
        }
        if (seconds < 60 || seconds % 60 != 0) {
            return countText(seconds, "second", "seconds");
        }
        return countText(seconds / 60, "minute", "minutes");
    }

    QString minutesText(int minutes) const {
        if (minutes < 60 || minutes % 60 != 0) {
            return countText(minutes, "minute", "minutes");
        }
        return countText(minutes / 60, "hour", "hours");
    }

    QString opensScopeText() const {
        using Unit = RuleFacts::SelectionUnit;
        if (facts_.selectionUnit == Unit::single) {
            return t("each day");
        }
        if (!facts_.countOpensPerApp) {
            return t("shared across the group each day");
        }
        switch (facts_.selectionUnit) {
        case Unit::apps:
            return t("per app each day");
        case Unit::sites:
            return t("per site each day");
        case Unit::appsAndSites:
        case Unit::single:
            break;
        }
        return t("per app or site each day");
    }

    QString limitSentence(bool leaveOutNoLimit) const {
        QStringList parts;
        parts << fill(t("%@ per open"), {durationText(facts_.unlockSeconds)});
        if (facts_.cooldownSeconds && *facts_.cooldownSeconds > 0) {
            parts << fill(t("%@ between opens"), {durationText(*facts_.cooldownSeconds)});
        }
        std::optional<QString> opens;
        if (facts_.dailyOpensLimit) {
            opens = *facts_.dailyOpensLimit == 1 ? t("1 open") : fill(t("%d opens"), {QString::number(*facts_.dailyOpensLimit)});
        }
        std::optional<QString> minutes;
        if (facts_.dailyCapMinutes) {
            minutes = minutesText(*facts_.dailyCapMinutes);
        }
        const QString space = QStringLiteral(" ");
        if (opens && minutes) {
            parts << *opens + space + opensScopeText();
            parts << *minutes + space + t("then blocked");
        } else if (opens || minutes) {
            parts << (opens ? *opens : *minutes) + space + opensScopeText();
            if (minutes || facts_.blocksAfterOpens) {
                parts << t("then blocked");
            }
        } else if (!leaveOutNoLimit) {
            parts << t("no daily limit");
        }
        return parts.join(QStringLiteral(", "));
    }

    std::optional<QString> windowSummary(const Window& window) const {
        if (window.count == 1 && window.isAllDay && window.isEveryDay) {
            return std::nullopt;
        }
        QString summary = window.isAllDay ? window.daysText : window.daysText + QStringLiteral(", ") + window.timeText;
        if (window.count >= 2) {
            summary += QStringLiteral(", ") + moreText(window.count);
        }
        return summary;
    }

    QString breakSentence(const Window& window) const {
        QString sentence = fill(t("No limits %@"), {timePart(window)});
        if (window.count >= 2) {
            sentence += QStringLiteral(", ") + moreText(window.count);
        } else if (!window.isEveryDay) {
            sentence += QStringLiteral(", ") + window.daysText;
        }
        return sentence;
    }

    QString trimlySentence(const std::vector<QString>& names) const {
        if (names.size() == 1) {
            return fill(t("%@ is trimly"), {names.front()});
        }
        QStringList leading(names.begin(), names.end() - 1);
        const QString joined = fill(t("%@ and %@"), {leading.join(QStringLiteral(", ")), names.back()});
        return fill(t("%@ are trimly"), {joined});
    }

    const RuleFacts& facts_;
    const Localize& localize_;
};

}  // namespace

std::vector<QString> sentences(const RuleFacts& facts, const Localize& localize) {
    return Writer(facts, localize).sentences();
}

QString text(const RuleFacts& facts, const Localize& localize) {
    QStringList paragraphs;
    for (const QString& paragraph : sentences(facts, localize)) {
        paragraphs << paragraph;
    }
    return paragraphs.join(QLatin1Char(' '));
}

}  // namespace plumloft::RuleSentence
