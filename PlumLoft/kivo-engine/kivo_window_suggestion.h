#pragma once

#include <QtGlobal>

namespace plumloft {

// Suggested ranging window sizes for a measured advertisement rate: enough samples to trust a distance that can
// be refilled within half the silence timeout, never fewer than 5, and a flag when even 5 cannot.
struct KivoWindowSuggestion {
    KivoWindowSuggestion(double rate, double silenceTimeout);

    // Advertisements per second.
    double rate = 0;
    double silenceTimeout = 0;
    qint64 minFill = 5;
    // Twice minFill.
    qint64 windowSize = 10;
    // Time to gather minFill samples; infinity without a positive rate.
    double refillSeconds = 0;
    // Five samples take longer than half the timeout.
    bool refillWarning = false;
};

}  // namespace plumloft
