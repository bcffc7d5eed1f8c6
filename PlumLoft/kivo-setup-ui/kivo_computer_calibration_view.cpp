#include "PlumLoft/kivo-setup-ui/kivo_computer_calibration_view.h"

#include "PlumLoft/kivo-setup-ui/kivo_computer_calibration.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_engine.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

const QString kTitle = QStringLiteral("Calibrate this computer");
const QString kLockText = QStringLiteral("Settings are locked. Calibrate when the lock is off.");
const QString kSuccessText = QStringLiteral("This computer is calibrated");

View wrapping(const QString& text, const Font& font, const Color& color) {
    return Text(text).font(font).foregroundColor(color).fixedSize(false, true);
}

View countdownText(qint64 seconds, const Font& font, const Color& color) {
    return Text(QString::number(seconds))
        .font(font)
        .foregroundColor(color)
        .frame({.maxWidth = kInfinity})
        .accessibilityLabel(QStringLiteral("%1 seconds left").arg(seconds));
}

View plain(View label, std::function<void()> action, bool enabled = true) {
    return Button(std::move(label), std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .disabled(!enabled);
}

}  // namespace

KivoComputerCalibrationStep::KivoComputerCalibrationStep(KivoSetupEngine& engine, QString kivoId,
                                                         std::function<void()> onContinue)
    : engine_(&engine), onContinue_(std::move(onContinue)), calibration_(this, [&engine, kivoId = std::move(kivoId)] {
          return std::make_shared<KivoComputerCalibration>(engine, kivoId);
      }) {}

View KivoComputerCalibrationStep::body() {
    const AppConfig& theme = themeOf(environment());
    KivoComputerCalibration& calibration = *calibration_;
    const bool allowed = engine_->isCalibrationAllowed();
    const bool running = calibration.isRunning();
    const bool calibrated = calibration.succeeded.get() || (engine_->isComputerCalibrated() && !running &&
                                                            !calibration.failed.get() && !calibration.lockedOnFinish.get());
    Views items{
        wrapping(kTitle, theme.boldSuperLargeFont, theme.mainThemeDarkForegroundColor.get()),
        wrapping(QStringLiteral("Bluetooth readings differ between computers. Calibrating makes your kivo's range cover the same "
                                "distance on this computer as on your phone."),
                 theme.regularMediumFont, theme.grayColor.get()),
        wrapping(calibrationInstructionText(), theme.regularMediumFont, theme.mainThemeDarkForegroundColor.get())};
    const auto warning = [&](const QString& text) {
        return wrapping(text, theme.regularMediumFont, theme.mainThemeHighlightColor.get());
    };
    if (running) {
        items.push_back(
            countdownText(calibration.countdown.get(), theme.boldSuperLargeFont, theme.mainThemeForegroundColor.get()));
    } else if (calibrated) {
        items.push_back(
            HStack(VerticalAlignment::center(), 8,
                   {View(Image::system(QStringLiteral("checkmark.circle.fill")))
                        .foregroundColor(theme.mainThemePositiveActionForegroundColor.get()),
                    Text(kSuccessText).font(theme.regularMediumFont).foregroundColor(theme.mainThemeDarkForegroundColor.get())}));
        if (!allowed) {
            items.push_back(warning(kLockText));
        }
    } else if (calibration.failed.get()) {
        items.push_back(warning(calibrationFailureText()));
    } else if (!allowed || calibration.lockedOnFinish.get()) {
        items.push_back(warning(kLockText));
    }
    if (!running) {
        const auto capsule = [&](const QString& text, bool enabled, std::function<void()> action) {
            return plain(Text(text)
                             .font(theme.mediumBoldFont)
                             .foregroundColor(theme.mainThemeDarkForegroundColor.get())
                             .padding(EdgeInsets{9, 0, 9, 0})
                             .frame({.maxWidth = kInfinity})
                             .background(View(Capsule()).foregroundColor(theme.mainThemeForegroundColor.get()))
                             .opacity(enabled ? 1.0 : 0.4),
                         std::move(action), enabled);
        };
        if (calibrated) {
            items.push_back(HStack(VerticalAlignment::center(), 12,
                                   {plain(
                                        Text(QStringLiteral("Calibrate again"))
                                            .font(theme.regularMediumFont)
                                            .foregroundColor(theme.mainThemeForegroundColor.get())
                                            .opacity(allowed ? 1.0 : 0.4),
                                        [&calibration] { calibration.start(); }, allowed),
                                    capsule(QStringLiteral("Continue"), true, onContinue_)}));
        } else {
            items.push_back(
                HStack(VerticalAlignment::center(), 12,
                       {plain(Text(QStringLiteral("Skip"))
                                  .font(theme.regularMediumFont)
                                  .foregroundColor(allowed ? theme.grayColor.get() : theme.mainThemeForegroundColor.get()),
                              onContinue_),
                        capsule(QStringLiteral("Calibrate"), allowed, [&calibration] { calibration.start(); })}));
        }
    }
    auto model = calibration_.get();
    return VStack(HorizontalAlignment::leading(), 12, std::move(items)).onDisappear([model] { model->cancel(); });
}

KivoComputerCalibrationCard::KivoComputerCalibrationCard(KivoSetupEngine& engine, QString kivoId, std::function<bool()> appLocked)
    : engine_(&engine), appLocked_(std::move(appLocked)), calibration_(this, [&engine, kivoId = std::move(kivoId)] {
          return std::make_shared<KivoComputerCalibration>(engine, kivoId);
      }) {}

View KivoComputerCalibrationCard::body() {
    KivoComputerCalibration& calibration = *calibration_;
    const bool allowed = engine_->isCalibrationAllowed() && !(appLocked_ && appLocked_());
    Views items{HStack(VerticalAlignment::center(), 16,
                       {Image(dsicon::imageName(DSIcon::laptop))
                            .renderingMode(Image::RenderingMode::Template)
                            .resizable()
                            .frame(24, 24)
                            .foregroundColor(DSColor::fgSecondary())
                            .accessibilityHidden(true),
                        Text(kTitle).font(DSFont::regular16()).foregroundColor(DSColor::fgPrimary()).fixedSize(), Spacer(),
                        Text(engine_->isComputerCalibrated() ? QStringLiteral("Calibrated") : QStringLiteral("Not calibrated"))
                            .font(DSFont::regular16())
                            .foregroundColor(DSColor::fgSecondary())
                            // One short state: the title and the spacer must not squeeze it onto two lines.
                            .fixedSize()}),
                wrapping(calibrationInstructionText(), DSFont::regular14(), DSColor::fgSecondary())};
    if (calibration.isRunning()) {
        items.push_back(countdownText(calibration.countdown.get(), DSFont::medium20(), DSColor::fgAccent()));
    } else {
        Views group;
        if (calibration.succeeded.get()) {
            group.push_back(
                HStack(VerticalAlignment::center(), 6,
                       {Image::system(QStringLiteral("checkmark.circle.fill")), Text(kSuccessText).font(DSFont::regular14())})
                    .foregroundColor(DSColor::fgPositive()));
        } else if (calibration.failed.get()) {
            group.push_back(wrapping(calibrationFailureText(), DSFont::regular14(), DSColor::fgWarning()));
        } else if (!allowed || calibration.lockedOnFinish.get()) {
            group.push_back(wrapping(kLockText, DSFont::regular14(), DSColor::fgWarning()));
        }
        const bool again = calibration.succeeded.get() || calibration.failed.get();
        group.push_back(Button(Text(again ? QStringLiteral("Calibrate again") : QStringLiteral("Calibrate")),
                               [&calibration] { calibration.start(); })
                            .buttonStyle(PLPillButtonStyle(PLPillKind::secondaryAccent, 36))
                            .cursor(CursorShape::PointingHand)
                            .disabled(!allowed)
                            .opacity(allowed ? 1.0 : 0.4));
        items.push_back(VStack(HorizontalAlignment::leading(), 10, std::move(group)));
    }
    auto model = calibration_.get();
    return VStack(HorizontalAlignment::leading(), 10, std::move(items))
        .padding(16)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(16)).foregroundColor(DSColor::bgSecondary()))
        .onDisappear([model] { model->cancel(); });
}

}  // namespace plumloft
