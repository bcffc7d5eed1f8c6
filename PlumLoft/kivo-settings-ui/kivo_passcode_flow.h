#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// The steps of typing a Kivo passcode: unlocking with the stored one, or choosing a new one of four digits (typed
// twice, after the current one when there is one). The passcode is compared exactly and never transformed.
class KivoPasscodeFlow {
public:
    enum class Step { current, newPasscode, confirm, unlock };
    struct Mode {
        enum class Kind { set, unlock };
        Kind kind = Kind::unlock;
        // The current passcode (set) or the one to match (unlock).
        std::optional<QString> expected;
        static Mode set(std::optional<QString> current) { return {Kind::set, std::move(current)}; }
        static Mode unlock(QString expected) { return {Kind::unlock, std::move(expected)}; }
        bool operator==(const Mode&) const = default;
    };
    // What a change of the field or a submit led to.
    enum class Outcome { none, submitSoon, done };

    explicit KivoPasscodeFlow(Mode mode);

    Step step() const { return step_; }
    const QString& entry() const { return entry_; }
    const std::optional<QString>& error() const { return error_; }
    QString prompt() const;

    // The field changed: clears the error, keeps a new passcode to four digits, and says when the entry is
    // complete so the caller submits it on the next turn.
    Outcome setEntry(const QString& text);
    // Return, or a complete entry. `done` once: the accepted passcode is `accepted()`.
    Outcome submit();
    const QString& accepted() const { return accepted_; }

private:
    bool isChecking() const;
    QString expected() const { return mode_.expected.value_or(QString()); }

    Mode mode_;
    Step step_;
    QString entry_;
    QString firstEntry_;
    QString accepted_;
    std::optional<QString> error_;
};

}  // namespace plumloft
