#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/day_flags.h"
#include "shared-core/schedule_interval.h"

namespace plumloft::testing {

// Texts from UTF-8 literals, for tables of cases.
inline std::vector<QString> texts(std::initializer_list<const char*> items) {
    std::vector<QString> result;
    for (const char* item : items) {
        result.push_back(QString::fromUtf8(item));
    }
    return result;
}

// An optional text from an optional UTF-8 literal, for expected results that may be absent.
inline std::optional<QString> optionalText(std::optional<const char*> item) {
    return item ? std::optional<QString>(QString::fromUtf8(*item)) : std::nullopt;
}

// A window labelled "Custom" without icon or spare strings; tests compare windows made elsewhere after giving
// them this id.
inline ScheduleInterval testWindow(int start, int end, DayFlags days = DayFlags::everyDay, const char* id = "W") {
    return ScheduleInterval{QString::fromLatin1(id),
                            static_cast<uint16_t>(start),
                            static_cast<uint16_t>(end),
                            days,
                            QStringLiteral("Custom"),
                            std::nullopt,
                            std::nullopt};
}

}  // namespace plumloft::testing
