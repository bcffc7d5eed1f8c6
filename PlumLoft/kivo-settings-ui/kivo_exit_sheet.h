#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/model/kivo.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoListEngine;

// Confirms leaving a Kivo's group or forgetting a Kivo, then takes it off this computer. With `lockMessage` (the
// lock held when the opener built the sheet) the note explains the lock and the confirming button is off; a lock
// that arrives later is caught when confirming, which hands the stored record to `onLocked` and removes nothing.
class KivoExitSheet : public viewkit::Component {
public:
    KivoExitSheet(std::shared_ptr<KivoListEngine> engine, Kivo kivo, std::optional<QString> lockMessage,
                  std::function<void()> onClose, std::function<void()> onRemoved, std::function<void(const Kivo&)> onLocked);
    viewkit::View body() override;

    void confirm();

private:
    viewkit::ObservedObject<KivoListEngine> engine_;
    Kivo kivo_;
    std::optional<QString> lockMessage_;
    std::function<void()> onClose_;
    std::function<void()> onRemoved_;
    std::function<void(const Kivo&)> onLocked_;
};

}  // namespace plumloft
