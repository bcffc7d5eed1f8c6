#include "PlumLoft/kivo-settings-ui/kivo_rename_sheet.h"

#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "viewkit/accessibility.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct RenameStyle {
    double width = 480;
    double spacing = 8;
    double chipIcon = 20;
    EdgeInsets chipPadding{10, 14, 10, 14};
    double confirmIcon = 18;
    double confirmCircle = 40;
};

const RenameStyle& renameStyle() {
    static const RenameStyle shared;
    return shared;
}

// The chips' order on the sheet.
constexpr std::array<KivoSetupLocation, 10> kRenamePlaces = {
    KivoSetupLocation::scrollChair, KivoSetupLocation::bedroom,  KivoSetupLocation::workspace,  KivoSetupLocation::livingRoom,
    KivoSetupLocation::dinnerTable, KivoSetupLocation::bathroom, KivoSetupLocation::entireHome, KivoSetupLocation::car,
    KivoSetupLocation::classroom,   KivoSetupLocation::custom};

QString chipImage(KivoSetupLocation location) {
    return location == KivoSetupLocation::scrollChair ? QString::fromLatin1(kKivoScrollChairSpotImage) : imageName(location);
}

}  // namespace

QString kivoRenameTitle(KivoSetupLocation location) {
    switch (location) {
    case KivoSetupLocation::scrollChair:
        return QStringLiteral("Scroll zone");
    case KivoSetupLocation::custom:
        return QStringLiteral("Custom");
    default:
        break;
    }
    return displayName(location);
}

std::optional<QString> kivoSuggestedName(const std::optional<QString>& ownerFirstName, KivoSetupLocation location) {
    if (location == KivoSetupLocation::custom || !ownerFirstName || ownerFirstName->isEmpty()) {
        return std::nullopt;
    }
    const QString word = location == KivoSetupLocation::entireHome ? QStringLiteral("home") : kivoRenameTitle(location).toLower();
    return *ownerFirstName + QStringLiteral("'s ") + word;
}

KivoRenameSheet::KivoRenameSheet(std::shared_ptr<KivoSettingsEngine> engine, QString kivoId, std::function<void()> onClose,
                                 std::function<std::optional<QString>()> ownerFirstName)
    : engine_(this, std::move(engine)),
      kivoId_(std::move(kivoId)),
      onClose_(std::move(onClose)),
      ownerFirstName_(std::move(ownerFirstName)) {}

void KivoRenameSheet::pick(KivoSetupLocation location) {
    location_ = location;
    if (const auto suggestion = kivoSuggestedName(ownerFirstName_ ? ownerFirstName_() : std::nullopt, location)) {
        name_ = *suggestion;
    }
}

void KivoRenameSheet::save() {
    if (auto kivo = engine_->kivo(kivoId_)) {
        if (const QString trimmed = name_->trimmed(); !trimmed.isEmpty()) {
            kivo->name = trimmed;
        }
        if (const QString raw = rawValue(*location_); raw != kivo->locationTypeRaw.value_or(QStringLiteral("custom"))) {
            kivo->locationTypeRaw = raw;
        }
        if (engine_->storeKivo(*kivo) == KivoSettingsEngine::StoreResult::refusedByLock) {
            engine_->showKivoLockPrompt(*kivo);
        }
    }
    if (onClose_) {
        onClose_();
    }
}

View KivoRenameSheet::chip(KivoSetupLocation location) {
    const bool selected = *location_ == location;
    const QString title = kivoRenameTitle(location);
    const View label = HStack(VerticalAlignment::center(), renameStyle().spacing,
                              {Image(QStringLiteral("kivo/") + chipImage(location))
                                   .renderingMode(Image::RenderingMode::Template)
                                   .resizable()
                                   .scaledToFit()
                                   .frame(renameStyle().chipIcon, renameStyle().chipIcon),
                               Text(title)})
                           .font(DSFont::medium14())
                           .foregroundColor(selected ? DSColor::fgPrimary() : DSColor::fgSecondary())
                           .padding(renameStyle().chipPadding)
                           .background(View(Capsule()).foregroundColor(selected ? DSColor::bgAccent() : DSColor::bgTertiary()))
                           .contentShape(Capsule());
    View button = Button(label, [this, location] { pick(location); })
                      .buttonStyle(buttonstyles::plain())
                      .cursor(CursorShape::PointingHand)
                      .accessibilityLabel(title + QStringLiteral(" location"));
    if (selected) {
        button = std::move(button).accessibilityAddTraits(traits::selected);
    }
    return button;
}

View KivoRenameSheet::body() {
    Views chips;
    for (const KivoSetupLocation location : kRenamePlaces) {
        chips.push_back(chip(location).id(rawValue(location)));
    }
    const View confirm = Button(DSIconView(DSIcon::checkmark, renameStyle().confirmIcon)
                                    .foregroundColor(DSColor::fgPrimary())
                                    .frame(renameStyle().confirmCircle, renameStyle().confirmCircle)
                                    .background(View(Circle()).foregroundColor(DSColor::bgAccent()))
                                    .contentShape(Circle()),
                                [this] { save(); })
                             .buttonStyle(buttonstyles::plain())
                             .cursor(CursorShape::PointingHand)
                             .accessibilityLabel(QStringLiteral("Confirm"));
    const View field = PLFieldStyle(TextField(QStringLiteral("Enter name"), name_.binding()))
                           .focused(nameFocused_.equals(true))
                           .onSubmit([this] { save(); })
                           .accessibilityLabel(QStringLiteral("Kivo name"));
    const auto name = name_.binding();
    const auto location = location_.binding();
    KivoSettingsEngine* engine = engine_.get().get();
    return KivoSheetFrame(renameStyle().width,
                          {WebsitesFlow(renameStyle().spacing, renameStyle().spacing, false, std::move(chips)),
                           HStack(VerticalAlignment::center(), renameStyle().spacing, {field, confirm})})
        .background(Button(Text(QStringLiteral("Cancel")), onClose_)
                        .keyboardShortcut(KeyboardShortcut::cancelAction())
                        .opacity(0)
                        .accessibilityHidden())
        .onAppear([this, engine, id = kivoId_, name, location] {
            if (const auto kivo = engine->kivo(id)) {
                name.set(kivo->name);
                location.set(
                    kivoSetupLocationFromRawValue(kivo->locationTypeRaw.value_or(QString())).value_or(KivoSetupLocation::custom));
            }
            // Focus moves after the next update, once the sheet is on screen.
            nameFocused_ = true;
        });
}

}  // namespace plumloft
