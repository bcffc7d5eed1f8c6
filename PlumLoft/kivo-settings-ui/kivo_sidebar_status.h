#pragma once

#include <QString>
#include <optional>

#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/kivo_status.h"

namespace plumloft {

class Calendar;

// The short status word of a Kivo's sidebar row: "Blocking", "Focus until 4:45pm", "Active 9pm", "On break",
// "Disabled", "Inside", "Outside"; none while its position is unknown.
std::optional<QString> kivoSidebarMeta(const KivoMacStatus& status, const Kivo& kivo, Date now, const Calendar& calendar);

}  // namespace plumloft
