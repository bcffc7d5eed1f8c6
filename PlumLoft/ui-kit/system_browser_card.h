#pragma once

#include <memory>

#include "platform/foundation/signal.h"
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

// One card with a row per installed browser: "Allowed" while PlumLoft's extension of that browser is connected,
// else what the browser's profiles say of the extension and the button that leads to adding it, switching it on
// or updating it in that browser.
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

// The explanation, the card and the notes; showing it starts the model's observers and refreshes the rows, and
// keeps them fresh while it shows.
class SystemBrowserAccessList : public viewkit::Component {
public:
    explicit SystemBrowserAccessList(std::shared_ptr<SystemBrowserAccess> access);
    viewkit::View body() override;

private:
    std::shared_ptr<SystemBrowserAccess> access_;
    viewkit::Retained<Subscription> watchWhileShown_;
};

// The process-wide browser-access model as the views hold it (never released); null before start-up made it.
std::shared_ptr<SystemBrowserAccess> sharedSystemBrowserAccess();

}  // namespace plumloft
