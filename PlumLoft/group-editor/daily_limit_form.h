#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/model/group_limit_settings.h"
#include "PlumLoft/model/websites_option.h"

namespace plumloft {

// The daily limit sheet's copy of a group's limit settings: daily opens, session length and the full block
// after the last open, with the summary band's texts. Only those fields change; the sheet hands the whole value
// back when it closes and the page decides what it loosens.
class DailyLimitForm {
public:
    // The ranges of the custom number fields; a goal of 0 would mean "no limit", so it cannot be typed.
    static constexpr int kCustomOpensMinimum = 1;
    static constexpr int kCustomOpensMaximum = 998;
    static constexpr int kCustomMinutesMaximum = 600;
    static constexpr int kCustomSecondsMaximum = 59;

    // `countOpensPerSite`: opens are counted per app and site (the app-wide option 0); `siteCount`: the group's
    // rules plus its applications.
    DailyLimitForm(const GroupLimitSettings& settings, bool countOpensPerSite, int siteCount);

    // Edited by the controls.
    GroupLimitSettings settings;
    const GroupLimitSettings& original() const { return original_; }

    // "No daily limit", else the daily screen time ("2h 30m", "1 hour", "15 minutes"), with " each" or " total"
    // for two items or more.
    QString summaryTitle() const;
    // "10 opens x 15 minutes"; none without a limit or without a session length.
    std::optional<QString> summaryDetail() const;

    // The picker rows' value texts where they differ from the chosen option's label: the custom opens ("1 time",
    // "25 times") and the custom session length.
    std::optional<QString> dailyOpensValueOverride() const;
    std::optional<QString> sessionLengthValueOverride() const;
    bool showsCustomOpens() const;
    bool showsCustomSession() const;
    // A custom session of 0 minutes and 0 seconds: "Must be greater than 0" shows, and closing restores it.
    bool customUnlockTimeIsZero() const;

    // "Full block after": 0 "None", 1 "Daily opens".
    static std::vector<WebsitesOption> fullBlockAfterOptions();
    int fullBlockAfterSelection() const { return settings.blockAfterMaxOpens ? 1 : 0; }
    void setFullBlockAfterSelection(int index) { settings.blockAfterMaxOpens = index == 1; }

    // What closing hands back: the settings, with a zero custom session replaced by the one the sheet opened
    // with, or by its session length choice when that one was zero too, or by the first session length when
    // the sheet opened on a zero custom session.
    GroupLimitSettings result() const;

private:
    GroupLimitSettings original_;
    bool countOpensPerSite_ = false;
    int siteCount_ = 0;
};

// A count with its unit: "1 second" / "5 seconds", "1 time" / "25 times", and so on.
QString countText(qint64 count, const char* one, const char* many);

}  // namespace plumloft
