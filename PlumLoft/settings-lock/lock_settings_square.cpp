#include "PlumLoft/settings-lock/lock_settings_square.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/lock_settings_sheet.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/square_chrome.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kTopSide = 28;

// The process-wide state, held without owning it.
std::shared_ptr<LockSettingsSheetState> sharedSheetState() {
    return std::shared_ptr<LockSettingsSheetState>(&LockSettingsSheetState::shared(), [](LockSettingsSheetState*) {});
}

}  // namespace

LockSettingsSquare::LockSettingsSquare(std::function<void()> openCustomizeLock, std::shared_ptr<LockSettingsSheetState> sheet)
    : openCustomizeLock_(std::move(openCustomizeLock)), sheet_(this, sheet ? std::move(sheet) : sharedSheetState()) {}

View LockSettingsSquare::body() {
    if (!*model_) {
        *model_ = std::make_unique<LockSettingsSquareModel>(*settings_, *gate_, *sheet_);
    }
    LockSettingsSquareModel* model = model_->get();
    const QString status = model->statusText();
    const View top = model->isLockOn()
                         ? SquarePill(QStringLiteral("On"), DSColor::fgPrimary())
                         : DSAssetView(QStringLiteral("ds-lock-open"), kTopSide).foregroundStyle(DSColor::fgSecondary());
    const auto sheet = sheet_.get();
    const auto settings = settings_.get();
    const auto gate = gate_.get();
    const auto openCustomizeLock = openCustomizeLock_;
    return handCursor(Button(SquareChrome({.background = DSColor::bgSecondary(),
                                           .title = QStringLiteral("Lock settings"),
                                           .titleColor = DSColor::fgPrimary(),
                                           .status = status,
                                           .statusColor = DSColor::fgSecondary(),
                                           .top = top}),
                             [model] { model->tap(); })
                          .buttonStyle(buttonstyles::plain())
                          .accessibilityValue(status))
        .onDisappear([model] { model->disappeared(); })
        .sheet(Binding<bool>([sheet] { return *sheet->isOpen; }, [sheet](bool open) { sheet->isOpen.setIfChanged(open); }),
               [sheet, settings, gate, openCustomizeLock] {
                   return Make<LockSettingsSheet>([sheet] { sheet->close(); }, openCustomizeLock)
                       .environmentObject(settings)
                       .environmentObject(gate);
               });
}

}  // namespace plumloft
