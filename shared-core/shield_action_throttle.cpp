#include "shared-core/shield_action_throttle.h"

#include "platform/foundation/text.h"
#include "shared-core/number_text.h"

namespace plumloft::ShieldActionThrottle {

Evaluation evaluate(const Signature& signature, const State& state, double now) {
    const double elapsed = now - state.lastHandledAt;
    // The window counts from the last handled action, not the last tap; a clock change (negative or
    // undefined elapsed time) lets the action through.
    if (state.lastSignature && *state.lastSignature == signature && elapsed >= 0 && elapsed < window) {
        return {Verdict::ignore, state};
    }
    return {Verdict::handle, State{signature, now}};
}

QString encodeState(const State& state) {
    if (!state.lastSignature) {
        return QString();
    }
    return text::doubleDescription(state.lastHandledAt) + QLatin1Char('|') + state.lastSignature->action + QLatin1Char('|') +
           state.lastSignature->tokenKey;
}

State decodeState(const std::optional<QString>& text) {
    const QString stored = text.value_or(QString());
    const qsizetype first = stored.indexOf(u'|');
    const qsizetype second = first < 0 ? -1 : stored.indexOf(u'|', first + 1);
    if (second < 0) {
        return {};
    }
    const QString time = stored.left(first);
    const QString action = stored.mid(first + 1, second - first - 1);
    const QString tokenKey = stored.mid(second + 1);
    const auto handledAt = number_text::parseDouble(time);
    if (action.isEmpty() || tokenKey.isEmpty() || !handledAt) {
        return {};
    }
    return {Signature{tokenKey, action}, *handledAt};
}

}  // namespace plumloft::ShieldActionThrottle
