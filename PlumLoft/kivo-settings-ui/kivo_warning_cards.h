#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "PlumLoft/kivo-kit-ui/kivo_bluetooth_issue.h"
#include "viewkit/component.h"
#include "viewkit/view.h"

namespace plumloft {

// A card in the warning colours: the warning icon, the text and, with a title, a capsule button.
viewkit::View KivoWarningCard(const QString& title, const std::optional<QString>& buttonTitle = std::nullopt,
                              std::function<void()> action = {});

// A note with the warning icon on the secondary background; with `onTap` the whole note is a button with a chevron.
viewkit::View KivoWarningNote(const QString& title, std::function<void()> onTap = {});

QString kivoBluetoothWarningTitle(KivoBluetoothIssue issue);

// What the Bluetooth warning can do on this computer.
struct KivoBluetoothHelp {
    // Why no Kivo can be heard now.
    std::function<KivoBluetoothIssue()> currentIssue;
    // Starts the presence engine's scanner, with the system's permission prompt or without; either way it reads the
    // adapter's state anew.
    std::function<void(bool allowPrompt)> startScanning;
    // The action that opens the desktop's Bluetooth settings, or an empty one when none is installed. Asked at each
    // drawing, so that a settings program installed meanwhile is offered.
    std::function<std::function<void()>()> bluetoothSettings;
};

// The issue of the moment; `off` when nothing can tell.
KivoBluetoothIssue kivoBluetoothIssueNow(const KivoBluetoothHelp& help);

// Said in place of a button when there is no settings program to open.
inline constexpr char kNoBluetoothSettingsText[] =
    "No Bluetooth settings are installed on this computer: switch Bluetooth on with your system's own tools.";

// The warning that no Kivo can be heard, with the way out for its issue: asking for access, or the desktop's
// Bluetooth settings where one is installed. Each time the application becomes active it reads the issue again and,
// with access granted, starts scanning without a prompt, so that a radio switched on meanwhile is found.
class KivoBluetoothWarning : public viewkit::Component {
public:
    KivoBluetoothWarning(KivoBluetoothIssue issue, KivoBluetoothHelp help);
    viewkit::View body() override;

private:
    void refresh();

    KivoBluetoothHelp help_;
    viewkit::State<KivoBluetoothIssue> issue_;
};

}  // namespace plumloft
