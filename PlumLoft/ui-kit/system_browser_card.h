#pragma once

#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class SystemBrowserAccess;

// The fonts of the newer screens' page and step titles and body notes.
struct SystemFont {
    static const viewkit::Font& pageTitle();
    static const viewkit::Font& stepTitle();
    static const viewkit::Font& body();
    static const viewkit::Font& bodyMedium();
    static const viewkit::Font& bodySemibold();
};

// The line above the browser card: why PlumLoft needs each browser, and what the user does once per browser.
QString systemBrowserAccessExplanation();

// One card with a row per installed browser: "Allowed" once PlumLoft's extension of that browser is connected,
// else the button that opens the extension's install page in that browser.
class SystemBrowserCard : public viewkit::Component {
public:
    explicit SystemBrowserCard(std::shared_ptr<SystemBrowserAccess> access);
    viewkit::View body() override;

private:
    viewkit::ObservedObject<SystemBrowserAccess> access_;
};

// The notes under the card: how to add the extension by hand, and the Dia note when Dia is installed.
namespace systembrowserids {
inline constexpr char extensionHelp[] = "systemBrowser.extensionHelp";
inline constexpr char extensionFolder[] = "systemBrowser.extensionFolder";
}  // namespace systembrowserids

class SystemBrowserNotes : public viewkit::Component {
public:
    explicit SystemBrowserNotes(std::shared_ptr<SystemBrowserAccess> access);
    viewkit::View body() override;
    static bool showsDiaNote(const SystemBrowserAccess& access);

private:
    viewkit::ObservedObject<SystemBrowserAccess> access_;
};

// The explanation, the card and the notes; showing it starts the model's observers and refreshes the rows.
class SystemBrowserAccessList : public viewkit::Component {
public:
    explicit SystemBrowserAccessList(std::shared_ptr<SystemBrowserAccess> access);
    viewkit::View body() override;

private:
    std::shared_ptr<SystemBrowserAccess> access_;
};

// The process-wide browser-access model as the views hold it (never released); null before start-up made it.
std::shared_ptr<SystemBrowserAccess> sharedSystemBrowserAccess();

}  // namespace plumloft
