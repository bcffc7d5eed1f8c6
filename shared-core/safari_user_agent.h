#pragma once

#include <QString>

namespace plumloft::SafariUserAgent {

// Rewrites a phone Safari user agent so that its "iPhone OS" and "Version/" tokens name the given system
// version. A user agent without an "iPhone OS" token is returned untouched.
QString derive(const QString& userAgent, qint64 major, qint64 minor, qint64 patch);
// "17_4", or "17_4_1" when the patch number is 1 or more.
QString osVersionToken(qint64 major, qint64 minor, qint64 patch);

}  // namespace plumloft::SafariUserAgent
