#include "PlumLoft/kivo-settings-ui/kivo_passcode_entry.h"

#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct PasscodeStyle {
    double promptTop = 4;
    double fieldTop = 24;
    double fieldWidth = 200;
    double errorTop = 12;
    double cancelTop = 24;
    double cancelHeight = 40;
    double sheetWidth = 360;
};

const PasscodeStyle& passcodeStyle() {
    static const PasscodeStyle shared;
    return shared;
}

void submitFlow(const std::shared_ptr<KivoPasscodeFlow>& flow, const std::function<void(QString)>& onDone,
                const Binding<int>& redraw) {
    if (flow->submit() == KivoPasscodeFlow::Outcome::done) {
        onDone(flow->accepted());
    }
    redraw.set(redraw.get() + 1);
}

}  // namespace

KivoPasscodeEntry::KivoPasscodeEntry(KivoPasscodeFlow::Mode mode, std::function<void(QString)> onDone,
                                     std::function<void()> onCancel)
    : onDone_(std::move(onDone)), onCancel_(std::move(onCancel)), flow_(std::make_shared<KivoPasscodeFlow>(std::move(mode))) {}

View KivoPasscodeEntry::body() {
    const auto flow = *flow_;
    const auto redraw = revision_.binding();
    const Binding<QString> entry([flow] { return flow->entry(); },
                                 [flow, redraw, onDone = onDone_, alive = liveness_->watch()](const QString& text) {
                                     if (flow->setEntry(text) == KivoPasscodeFlow::Outcome::submitSoon) {
                                         // The sheet that asked may close first (Escape, the window): then nothing
                                         // is submitted, its closure is gone with it.
                                         RunLoop::main().post([flow, redraw, onDone, alive] {
                                             if (alive) {
                                                 submitFlow(flow, onDone, redraw);
                                             }
                                         });
                                     }
                                     redraw.set(redraw.get() + 1);
                                 });
    Views rows{Text(QStringLiteral("Passcode"))
                   .font(DSFont::medium20())
                   .foregroundColor(DSColor::fgPrimary())
                   .accessibilityAddTraits(traits::header),
               Text(flow->prompt())
                   .font(DSFont::regular16())
                   .foregroundColor(DSColor::fgSecondary())
                   .padding(edges::top, passcodeStyle().promptTop),
               PLFieldStyle(SecureField(QStringLiteral("Passcode"), entry).multilineTextAlignment(TextAlignment::Center))
                   .frame({.width = passcodeStyle().fieldWidth})
                   .focused(focused_)
                   .onSubmit([flow, redraw, onDone = onDone_] { submitFlow(flow, onDone, redraw); })
                   .accessibilityLabel(QStringLiteral("Passcode"))
                   .accessibilityIdentifier(QStringLiteral("passcodeField"))
                   .padding(edges::top, passcodeStyle().fieldTop)};
    if (flow->error()) {
        rows.push_back(Text(*flow->error())
                           .font(DSFont::regular14())
                           .foregroundColor(DSColor::fgWarning())
                           .padding(edges::top, passcodeStyle().errorTop));
    }
    rows.push_back(Button(QStringLiteral("Cancel"), [this] { onCancel_(); })
                       .buttonStyle(PLPillButtonStyle(PLPillKind::secondary, passcodeStyle().cancelHeight))
                       .keyboardShortcut(KeyboardShortcut::cancelAction())
                       .cursor(CursorShape::PointingHand)
                       .padding(edges::top, passcodeStyle().cancelTop));
    return VStack(HorizontalAlignment::center(), 0, std::move(rows)).frame({.maxWidth = kInfinity}).onAppear([this] {
        focused_ = true;
    });
}

KivoPasscodeUnlockSheet::KivoPasscodeUnlockSheet(std::shared_ptr<KivoSettingsEngine> engine, QString kivoId,
                                                 std::function<void()> onClose)
    : engine_(std::move(engine)), kivoId_(std::move(kivoId)), onClose_(std::move(onClose)) {}

View KivoPasscodeUnlockSheet::body() {
    const auto kivo = engine_->kivo(kivoId_);
    const QString expected = kivo ? kivo->lockPasscode.value_or(QString()) : QString();
    return KivoSheetFrame(
        passcodeStyle().sheetWidth,
        {Make<KivoPasscodeEntry>(KivoPasscodeFlow::Mode::unlock(expected), std::function<void(QString)>([this](const QString&) {
                                     engine_->unlockWithPasscode(kivoId_);
                                     onClose_();
                                 }),
                                 onClose_)});
}

}  // namespace plumloft
