#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/kivo-setup-ui/kivo_setup_location.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoSettingsEngine;

// The title of a place on the rename sheet's chips ("Scroll zone", "Bed", "Desk", …).
QString kivoRenameTitle(KivoSetupLocation location);
// "Ann's desk" for the first name and a place; none for `custom` or without a first name.
std::optional<QString> kivoSuggestedName(const std::optional<QString>& ownerFirstName, KivoSetupLocation location);

// Renames a Kivo and says where it stands. Picking a place suggests "<first name>'s <place>" when the account's
// first name is known; confirming stores the trimmed name (an empty one keeps the old) and the place through the
// guarded store, then closes.
class KivoRenameSheet : public viewkit::Component {
public:
    KivoRenameSheet(std::shared_ptr<KivoSettingsEngine> engine, QString kivoId, std::function<void()> onClose,
                    std::function<std::optional<QString>()> ownerFirstName);
    viewkit::View body() override;

    void pick(KivoSetupLocation location);
    void save();

private:
    viewkit::View chip(KivoSetupLocation location);

    viewkit::ObservedObject<KivoSettingsEngine> engine_;
    QString kivoId_;
    std::function<void()> onClose_;
    std::function<std::optional<QString>()> ownerFirstName_;
    viewkit::State<QString> name_{this};
    viewkit::State<KivoSetupLocation> location_{this, KivoSetupLocation::custom};
    viewkit::FocusState<bool> nameFocused_{this};
};

}  // namespace plumloft
