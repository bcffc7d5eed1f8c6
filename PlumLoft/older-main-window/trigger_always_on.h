#pragma once

#include <QString>
#include <functional>

namespace plumloft {

class AppService;

// What the older main window's launch-at-login panel does, without its pictures: when it appears it switches
// launch at login off, so the application starts at login only once the user answers "Allow"; "Not Now"
// leaves it off. Either answer dismisses the panel. It changes the login item only, not the settings' wish.
class TriggerAlwaysOn {
public:
    static constexpr char kTitle[] = "Allow PlumLoft to launch at Log In?";
    static constexpr char kMessage[] = "Recommended for committing to your goals. You can change this anytime in Settings.";
    static constexpr char kNotNow[] = "Not Now";
    static constexpr char kAllow[] = "Allow";

    // `loginItem`: the main application's login item. `dismiss` sets the panel's presentation flag to false.
    TriggerAlwaysOn(AppService& loginItem, std::function<void()> dismiss);

    void appeared();
    void notNow();
    void allow();

private:
    AppService& loginItem_;
    std::function<void()> dismiss_;
};

}  // namespace plumloft
