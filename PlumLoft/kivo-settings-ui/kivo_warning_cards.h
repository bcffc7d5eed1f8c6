#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "PlumLoft/kivo-kit-ui/kivo_bluetooth_issue.h"
#include "viewkit/view.h"

namespace plumloft {

// A card in the warning colours: the warning icon, the text and, with a title, a capsule button.
viewkit::View KivoWarningCard(const QString& title, const std::optional<QString>& buttonTitle = std::nullopt,
                              std::function<void()> action = {});

// A note with the warning icon on the secondary background; with `onTap` the whole note is a button with a chevron.
viewkit::View KivoWarningNote(const QString& title, std::function<void()> onTap = {});

QString kivoBluetoothWarningTitle(KivoBluetoothIssue issue);

// The warning that Bluetooth is off. There is no one settings pane to open on every desktop, so it has no button.
viewkit::View KivoBluetoothWarning(KivoBluetoothIssue issue = KivoBluetoothIssue::off);

}  // namespace plumloft
