#include "PlumLoft/kivo-settings-ui/kivo_exit_sheet.h"

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-kit-ui/kivo_list_engine.h"
#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ExitSheetStyle {
    double width = 400;
    double titleBottom = 16;
    double spacing = 16;
    double pillHeight = 48;
    double lockedOpacity = 0.4;
};

const ExitSheetStyle& exitSheetStyle() {
    static const ExitSheetStyle shared;
    return shared;
}

}  // namespace

KivoExitSheet::KivoExitSheet(std::shared_ptr<KivoListEngine> engine, Kivo kivo, std::optional<QString> lockMessage,
                             std::function<void()> onClose, std::function<void()> onRemoved,
                             std::function<void(const Kivo&)> onLocked)
    : engine_(this, std::move(engine)),
      kivo_(std::move(kivo)),
      lockMessage_(std::move(lockMessage)),
      onClose_(std::move(onClose)),
      onRemoved_(std::move(onRemoved)),
      onLocked_(std::move(onLocked)) {}

void KivoExitSheet::confirm() {
    if (const auto stored = engine_->kivo(kivo_.id); stored && engine_->isSettingsLocked(*stored)) {
        if (onLocked_) {
            onLocked_(*stored);
        }
        return;
    }
    if (onClose_) {
        onClose_();
    }
    engine_->removeKivo(kivo_.id);
    if (onRemoved_) {
        onRemoved_();
    }
}

View KivoExitSheet::body() {
    const KivoExitCopy copy = kivoExitCopy(*engine_.get(), kivo_);
    const bool isLocked = lockMessage_.has_value();
    Views content{Text(copy.confirmationTitle)
                      .font(DSFont::medium20())
                      .foregroundColor(DSColor::fgPrimary())
                      .frame({.maxWidth = kInfinity})
                      .padding(edges::bottom, exitSheetStyle().titleBottom)};
    if (lockMessage_) {
        content.push_back(KivoWarningNote(*lockMessage_));
    }
    const View buttons =
        HStack(VerticalAlignment::center(), exitSheetStyle().spacing,
               {KivoSheetPill(QStringLiteral("Cancel"), PLPillButtonStyle(PLPillKind::secondary, exitSheetStyle().pillHeight),
                              onClose_)
                    .keyboardShortcut(KeyboardShortcut::cancelAction()),
                KivoSheetPill(copy.actionTitle, KivoDestructivePillStyle(exitSheetStyle().pillHeight), [this] { confirm(); })
                    .disabled(isLocked)})
            .padding(edges::top, exitSheetStyle().spacing);
    content.push_back(VStack(HorizontalAlignment::center(), exitSheetStyle().spacing,
                             {Text(copy.message)
                                  .font(DSFont::regular16())
                                  .foregroundColor(DSColor::fgSecondary())
                                  .multilineTextAlignment(TextAlignment::Center)
                                  .fixedSize(false, true)
                                  .frame({.maxWidth = kInfinity}),
                              buttons})
                          .opacity(isLocked ? exitSheetStyle().lockedOpacity : 1.0));
    return KivoSheetFrame(exitSheetStyle().width, std::move(content));
}

}  // namespace plumloft
