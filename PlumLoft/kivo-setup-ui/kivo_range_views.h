#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-setup-ui/kivo_block_status_display.h"
#include "PlumLoft/kivo-setup-ui/kivo_range_scale.h"
#include "PlumLoft/kivo-setup-ui/kivo_range_sheet_model.h"
#include "platform/foundation/liveness.h"
#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoSetupEngine;

// The radius slider: piecewise linear through the presets, dragged, stepped with the arrow keys while focused.
// `onStartEditing` runs once when an edit first moves the value.
class KivoRangeFineTune : public viewkit::Component {
public:
    KivoRangeFineTune(viewkit::Binding<double> radius, KivoRangeScale scale, std::function<void()> onStartEditing);
    viewkit::View body() override;

private:
    void write(double value, bool starting);

    viewkit::Binding<double> radius_;
    KivoRangeScale scale_;
    std::function<void()> onStartEditing_;
    viewkit::State<double> trackWidth_{this, 0};
    viewkit::State<bool> isDragging_{this, false};
    viewkit::State<bool> isKeyboardEditing_{this, false};
    viewkit::FocusState<bool> isFocused_{this};
};

// The status pill over one line of detail: where this computer stands, or when blocking starts.
viewkit::View KivoRangeStatus(const KivoBlockStatusDisplay& display, bool hidesPosition);

// A titled row with a trailing control and an info button that unfolds a short explanation.
class KivoInfoRow : public viewkit::Component {
public:
    KivoInfoRow(QString title, QString info, viewkit::View trailing);
    viewkit::View body() override;

private:
    QString title_;
    QString info_;
    viewkit::View trailing_;
    viewkit::State<bool> showsInfo_{this, false};
};

// An info row whose trailing control picks one of `titles`, or shows the chosen one as text when `onSelect` is
// absent. A selection that matches no option shows the first.
viewkit::View KivoInfoPickerRow(const QString& title, const QString& info, const std::vector<QString>& titles, int selected,
                                std::function<void(int)> onSelect);

// The sheet that sets one Kivo's mode, radius, blocked area and Bluetooth-off behaviour, with the status band, the
// range picture and this computer's calibration card. Every change is written at once through a guarded write.
class KivoRangeSheet : public viewkit::Component {
public:
    struct Services {
        KivoSetupEngine* engine = nullptr;
        // Shows the Kivo lock prompt for a refused write.
        std::function<void(const Kivo&)> onLocked;
        // The application's own settings lock holds.
        std::function<bool()> appLocked;
        // The quick-disable row: shown once the question was answered, with its switch's value and its store.
        bool showQuickDisableKivos = false;
        bool quickDisableKivos = false;
        std::function<void(bool)> storeQuickDisableKivos;
        // Whether any Kivo's settings lock holds.
        std::function<bool()> anyKivoLocked;
    };

    KivoRangeSheet(Services services, QString kivoId, std::function<void()> onClose);
    viewkit::View body() override;

private:
    viewkit::View customizeCard(const Kivo& kivo, bool editable);

    Services services_;
    QString kivoId_;
    std::function<void()> onClose_;
    viewkit::StateObject<KivoRangeSheetModel> model_;
    viewkit::State<bool> showCustomize_{this, false};
    // The delayed scroll to the opened card reaches the sheet only while it lives.
    viewkit::Retained<LivenessToken> liveness_;
    viewkit::State<bool> quickDisableKivos_;
};

}  // namespace plumloft
