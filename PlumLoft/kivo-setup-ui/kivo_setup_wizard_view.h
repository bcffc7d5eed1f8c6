#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_model.h"
#include "PlumLoft/model/blocked_app_info.h"
#include "PlumLoft/model/kivo.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoSetupEngine;

// Shows the system's application chooser and hands over the application chosen, or none.
using KivoAppPicker = std::function<void(std::function<void(std::optional<BlockedAppInfo>)>)>;

// The set-up wizard of a newly found Kivo: its progress bar, the current step and Back and Cancel. It ends with
// `onFinished` and the finished record, or with `onCancel`.
class KivoSetupWizardView : public viewkit::Component {
public:
    KivoSetupWizardView(KivoSetupEngine& engine, QString kivoId, std::function<void(Kivo)> onFinished,
                        std::function<void()> onCancel, KivoAppPicker pickApp,
                        std::function<std::vector<BlockedAppInfo>()> installedBrowsers);
    // Over a wizard already under way (the gallery's samples).
    KivoSetupWizardView(KivoSetupEngine& engine, std::shared_ptr<KivoSetupWizardModel> model, KivoAppPicker pickApp,
                        std::function<std::vector<BlockedAppInfo>()> installedBrowsers);
    viewkit::View body() override;

    KivoSetupWizardModel& modelForTesting() { return *model_; }

    // The main action of every step: a full-width capsule, dimmed and inert while disabled.
    static viewkit::View primaryButton(const QString& title, bool enabled, std::function<void()> action);
    // One answer among several: a title and an optional subtitle on a card outlined while chosen.
    static viewkit::View optionCard(const QString& title, const std::optional<QString>& subtitle, bool selected, bool fills,
                                    std::function<void()> action);

private:
    viewkit::View stepContent();
    viewkit::View locationStep();
    viewkit::View floorsStep();
    viewkit::View walkthroughStep();
    viewkit::View calibrateStep();
    viewkit::View measureStep();
    viewkit::View appsStep();
    viewkit::View difficultyStep();
    viewkit::View scheduleStep();
    viewkit::View completionStep();

    KivoSetupEngine* engine_;
    KivoAppPicker pickApp_;
    // The known browsers installed here, offered as one-click additions to an allow list.
    std::function<std::vector<BlockedAppInfo>()> installedBrowsers_;
    viewkit::StateObject<KivoSetupWizardModel> model_;
};

}  // namespace plumloft
