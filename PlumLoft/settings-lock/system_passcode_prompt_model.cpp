#include "PlumLoft/settings-lock/system_passcode_prompt_model.h"

#include <QTextBoundaryFinder>

#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/erase_all_settings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

constexpr int kDigits = 4;

// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString& text, int count) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = graphemes.toNextBoundary();
        if (next < 0) {
            return text;
        }
        end = next;
    }
    return text.left(end);
}

int characterCount(const QString& text) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

}  // namespace

QString asciiDigits(const QString& text) {
    QString digits;
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            const int value = QChar::digitValue(c);
            if (value >= 0 && value <= 9) {
                digits += QLatin1Char(char('0' + value));
            }
        }
    }
    return digits;
}

std::function<void(const QString&, SystemPasscodePromptModel::VerifyAnswer)> verifyingSettingsPasscode(
    std::shared_ptr<const RizovOdurivGlobalSettings> settings) {
    return [settings = std::move(settings)](const QString& entry, SystemPasscodePromptModel::VerifyAnswer done) {
        settings->verifyPasscodeLater(entry, std::move(done));
    };
}

SystemPasscodePromptModel::SystemPasscodePromptModel(Mode mode, bool offersForgotPasscode, Handlers handlers, KivoMac* kivo)
    : mode_(mode), offersForgotPasscode_(offersForgotPasscode), handlers_(std::move(handlers)), kivo_(kivo) {
    step.set(mode == Mode::set ? Step::newPasscode : Step::current);
}

SystemPasscodePromptModel::~SystemPasscodePromptModel() = default;

QString SystemPasscodePromptModel::stepTitle() const {
    if (mode_ == Mode::validate) {
        return QStringLiteral("Enter passcode");
    }
    switch (*step) {
    case Step::current:
        return QStringLiteral("Enter current passcode");
    case Step::newPasscode:
        return QStringLiteral("Enter a new passcode");
    case Step::confirm:
        break;
    }
    return mode_ == Mode::change ? QStringLiteral("Re-enter new passcode") : QStringLiteral("Re-enter passcode");
}

bool SystemPasscodePromptModel::showsForgotPasscode() const {
    return mode_ == Mode::validate && offersForgotPasscode_;
}

int SystemPasscodePromptModel::dotCount() const {
    return characterCount(*entry);
}

QString SystemPasscodePromptModel::progressAccessibilityValue() const {
    return QString::number(dotCount()) + QStringLiteral(" of 4 digits entered");
}

void SystemPasscodePromptModel::setEntry(const QString& text) {
    if (text == *entry || *checking) {
        return;
    }
    entry.set(text);
    entryChanged(text);
}

void SystemPasscodePromptModel::entryChanged(const QString& value) {
    const QString kept = firstCharacters(*step == Step::current ? value : asciiDigits(value), kDigits);
    if (kept != value) {
        setEntry(kept);  // runs this again with the cleaned value
        return;
    }
    if (characterCount(value) < kDigits) {
        return;
    }
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().postAfter(kCheckDelay, [this, alive, value] {
        if (alive.alive()) {
            digitsCompleted(value);
        }
    });
}

void SystemPasscodePromptModel::digitsCompleted(const QString& value) {
    if (*entry != value || succeeded_ || *checking) {
        return;  // typed or deleted in the meantime, or already being checked
    }
    switch (*step) {
    case Step::current:
        if (!handlers_.verifyCurrent) {
            entry.set(QString());
            showError(QStringLiteral("Incorrect passcode"));
            return;
        }
        checking.set(true);
        handlers_.verifyCurrent(value, liveness_.guard([this, check = ++checkGeneration_](bool matches) {
            if (check == checkGeneration_) {
                currentChecked(matches);
            }
        }));
        return;
    case Step::newPasscode:
        entry.set(QString());
        newPasscode_ = value;
        step.set(Step::confirm);
        return;
    case Step::confirm:
        if (value == newPasscode_) {
            succeeded_ = true;
            // The host stores the passcode and then removes the prompt; until then the dots stay full.
            checking.set(true);
            if (handlers_.onSuccess) {
                handlers_.onSuccess(value);
            }
            return;
        }
        entry.set(QString());
        showError(QStringLiteral("Passcodes don't match"));
        newPasscode_.clear();
        step.set(mode_ == Mode::change ? Step::current : Step::newPasscode);
        return;
    }
}

void SystemPasscodePromptModel::currentChecked(bool matches) {
    checking.set(false);
    entry.set(QString());
    if (!matches) {
        showError(QStringLiteral("Incorrect passcode"));
        return;
    }
    if (mode_ == Mode::validate) {
        succeeded_ = true;
        if (handlers_.onSuccess) {
            handlers_.onSuccess(std::nullopt);
        }
        return;
    }
    error.set(std::nullopt);
    step.set(Step::newPasscode);
}

void SystemPasscodePromptModel::showError(const QString& text) {
    error.set(text);
    const int generation = ++errorGeneration_;
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().postAfter(kErrorLifetime, [this, alive, generation] {
        if (alive.alive() && errorGeneration_ == generation) {
            error.set(std::nullopt);
        }
    });
}

void SystemPasscodePromptModel::requestFocus() {
    focusRequests.set(*focusRequests + 1);
}

void SystemPasscodePromptModel::close() {
    // A check under way is answered for nobody.
    ++checkGeneration_;
    checking.set(false);
    entry.set(QString());
    if (handlers_.onCancel) {
        handlers_.onCancel();
    }
}

void SystemPasscodePromptModel::forgotPasscode() {
    log(LogCategory::SETT, QStringLiteral("Forgot Password clicked"));
    confirmsErase.set(true);
}

QString SystemPasscodePromptModel::eraseConfirmationMessage() const {
    const KivoMac& kivo = kivo_ ? *kivo_ : KivoMac::shared();
    if (kivo.settingsLockingKivo()) {
        return QStringLiteral(
            "This will erase PlumLoft's settings, group data and password. Kivos and their settings are kept while a kivo lock "
            "is "
            "on. This action cannot be undone. Continue?");
    }
    return QStringLiteral(
        "This will erase all PlumLoft's settings, group data and password. This action cannot be undone. Continue?");
}

void SystemPasscodePromptModel::confirmErase() {
    confirmsErase.set(false);
    if (handlers_.eraseAllSettings) {
        handlers_.eraseAllSettings();
    } else {
        eraseAllSettings();
    }
}

void SystemPasscodePromptModel::dismissEraseConfirmation() {
    confirmsErase.set(false);
}

}  // namespace plumloft
