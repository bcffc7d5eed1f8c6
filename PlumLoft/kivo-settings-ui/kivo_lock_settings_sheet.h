#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "viewkit/component.h"

namespace plumloft {

class KivoLockSettingsForm;
class KivoSettingsEngine;
struct Kivo;

// Where the owner turns a Kivo's settings lock on or off and chooses its kind: presence, passcode or timer.
class KivoLockSettingsSheet : public viewkit::Component {
public:
    KivoLockSettingsSheet(std::shared_ptr<KivoSettingsEngine> engine, QString kivoId, std::optional<QString> warningMessage,
                          std::function<void(const Kivo&)> onLockEngaged, std::function<void()> onClose);
    ~KivoLockSettingsSheet() override;
    viewkit::View body() override;

private:
    viewkit::View settings();
    viewkit::View confirm();
    std::function<void()> act(std::function<void(KivoLockSettingsForm&)> action);

    std::shared_ptr<KivoSettingsEngine> engine_;
    std::optional<QString> warningMessage_;
    viewkit::ObservedObject<KivoSettingsEngine> observed_;
    viewkit::Retained<std::shared_ptr<KivoLockSettingsForm>> form_;
    viewkit::State<int> revision_{this, 0};
};

}  // namespace plumloft
