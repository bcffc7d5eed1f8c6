#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "PlumLoft/model/kivo.h"
#include "shared-core/schedule_kind.h"
#include "viewkit/view.h"

namespace plumloft {

class AppConfig;

// A Kivo's schedule windows as one list: breaks first, then full blocks, each in stored order.
std::vector<std::pair<ScheduleKind, ScheduleInterval>> kivoScheduleWindowItems(const Kivo& kivo);
// "M, T, W, Th, F  •  10 PM – 8 AM", or "Every day  •  All day".
QString kivoScheduleWindowText(const ScheduleInterval& window);

// The card that tells when a Kivo blocks: focus only, the empty texts, or the week bar and the windows. Only an
// editor (the owner) gets the add button and clickable rows.
viewkit::View KivoScheduleCard(const AppConfig& theme, const Kivo& kivo, bool canEdit,
                               const std::optional<QString>& ownerFirstName, std::function<void()> onAdd,
                               std::function<void(ScheduleKind, ScheduleInterval)> onEdit);

// "Lock settings" with a switch that only shows the state; the whole row is one button.
viewkit::View KivoLockRow(bool isOn, std::function<void()> action);

}  // namespace plumloft
