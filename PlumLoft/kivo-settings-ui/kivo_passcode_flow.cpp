#include "PlumLoft/kivo-settings-ui/kivo_passcode_flow.h"

namespace plumloft {

namespace {

constexpr int kNewPasscodeLength = 4;

QString fourDigits(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < kNewPasscodeLength) {
            digits.append(c);
        }
    }
    return digits;
}

}  // namespace

KivoPasscodeFlow::KivoPasscodeFlow(Mode mode)
    : mode_(std::move(mode)),
      step_(mode_.kind == Mode::Kind::unlock ? Step::unlock : (mode_.expected ? Step::current : Step::newPasscode)) {}

bool KivoPasscodeFlow::isChecking() const {
    return (step_ == Step::current && mode_.kind == Mode::Kind::set && mode_.expected) ||
           (step_ == Step::unlock && mode_.kind == Mode::Kind::unlock);
}

QString KivoPasscodeFlow::prompt() const {
    switch (step_) {
    case Step::current:
        return QStringLiteral("Enter current passcode");
    case Step::newPasscode:
        return QStringLiteral("Enter a new passcode");
    case Step::confirm:
        return mode_.kind == Mode::Kind::set && mode_.expected ? QStringLiteral("Re-enter new passcode")
                                                               : QStringLiteral("Re-enter passcode");
    case Step::unlock:
        break;
    }
    return QStringLiteral("Enter passcode");
}

KivoPasscodeFlow::Outcome KivoPasscodeFlow::setEntry(const QString& text) {
    if (!text.isEmpty()) {
        error_.reset();
    }
    if (isChecking()) {
        entry_ = text;
        const QString expectedText = expected();
        if (expectedText.isEmpty() || text.size() < expectedText.size()) {
            return Outcome::none;
        }
        return Outcome::submitSoon;
    }
    entry_ = fourDigits(text);
    return entry_.size() == kNewPasscodeLength ? Outcome::submitSoon : Outcome::none;
}

KivoPasscodeFlow::Outcome KivoPasscodeFlow::submit() {
    if (isChecking()) {
        if (entry_.isEmpty()) {
            return Outcome::none;
        }
        if (entry_ != expected()) {
            error_ = QStringLiteral("Incorrect passcode");
            entry_.clear();
            return Outcome::none;
        }
        if (step_ == Step::unlock) {
            accepted_ = entry_;
            return Outcome::done;
        }
        entry_.clear();
        step_ = Step::newPasscode;
        return Outcome::none;
    }
    if (entry_.size() != kNewPasscodeLength) {
        return Outcome::none;
    }
    if (step_ == Step::newPasscode) {
        firstEntry_ = entry_;
        entry_.clear();
        step_ = Step::confirm;
        return Outcome::none;
    }
    if (entry_ == firstEntry_) {
        accepted_ = entry_;
        return Outcome::done;
    }
    firstEntry_.clear();
    entry_.clear();
    error_ = QStringLiteral("Passcodes don't match");
    step_ = mode_.kind == Mode::Kind::set && mode_.expected ? Step::current : Step::newPasscode;
    return Outcome::none;
}

}  // namespace plumloft
