#pragma once

#include <memory>

#include "PlumLoft/older-main-window/trigger_always_on.h"
#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

class AppService;

// The older main window's launch-at-login prompt of the first open: the question, why, and "Not Now"
// beside "Allow". Either answer sets `isShown` to false. Takes the theme (AppConfig) from the environment.
class TriggerAlwaysOnView : public viewkit::Component {
public:
    // `loginItem`: the main application's login item; it outlives the view.
    TriggerAlwaysOnView(AppService* loginItem, viewkit::Binding<bool> isShown);
    viewkit::View body() override;

private:
    AppService* loginItem_;
    viewkit::Binding<bool> isShown_;
    viewkit::Retained<std::shared_ptr<TriggerAlwaysOn>> panel_;
};

}  // namespace plumloft
