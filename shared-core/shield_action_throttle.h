#pragma once

#include <QString>
#include <optional>

namespace plumloft::ShieldActionThrottle {

// A shield button action repeated on the same item within two seconds of the last handled one (a double
// tap, or the same action delivered twice) is ignored. The caller keeps the state between calls.
inline constexpr double window = 2.0;

struct Signature {
    QString tokenKey;
    QString action;
    friend bool operator==(const Signature&, const Signature&) = default;
};

struct State {
    std::optional<Signature> lastSignature;
    double lastHandledAt = 0;
    friend bool operator==(const State&, const State&) = default;
};

enum class Verdict { handle, ignore };

struct Evaluation {
    Verdict verdict;
    State state;  // to persist
    friend bool operator==(const Evaluation&, const Evaluation&) = default;
};

Evaluation evaluate(const Signature& signature, const State& state, double now);
// The stored form "lastHandledAt|action|tokenKey" (the token key may itself hold "|").
QString encodeState(const State& state);
// A damaged or missing stored value gives the empty state, which lets the next action through.
State decodeState(const std::optional<QString>& text);

}  // namespace plumloft::ShieldActionThrottle
