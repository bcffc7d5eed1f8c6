#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/foundation/liveness.h"

namespace plumloft {

// The behaviour of the classic settings layout views that is not drawing.

// A settings card: one that cannot be minimised always shows its content; one that can shows it while expanded
// and toggles from its header.
class SettingsSectionModel {
public:
    SettingsSectionModel(bool isMinimizable, bool isExpanded) : isMinimizable_(isMinimizable), isExpanded_(isExpanded) {}

    bool isMinimizable() const { return isMinimizable_; }
    bool isExpanded() const { return isExpanded_; }
    bool showsContent() const { return !isMinimizable_ || isExpanded_; }
    // The header of a minimisable card; a fixed card's header is no button.
    void toggleExpanded() {
        if (isMinimizable_) {
            isExpanded_ = !isExpanded_;
        }
    }

private:
    bool isMinimizable_ = false;
    bool isExpanded_ = false;
};

// The info button of a setting row: a press enlarges the icon at once, and 0.12 s later reports
// "expandSettingInfo" with the row's title and flips the explanation (two quick presses flip it twice).
class ToggleInfoButtonModel {
public:
    static constexpr double kBounceSeconds = 0.12;
    static constexpr double kEnlargedScale = 1.15;

    ToggleInfoButtonModel(QString labelText, std::function<bool()> isPressed, std::function<void(bool)> setPressed);

    bool isBouncing() const { return isBouncing_; }
    double scale() const { return isBouncing_ ? kEnlargedScale : 1.0; }
    void press();

private:
    QString labelText_;
    std::function<bool()> isPressed_;
    std::function<void(bool)> setPressed_;
    bool isBouncing_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
