#include "PlumLoft/browser/known_browser.h"

namespace plumloft {
namespace {

const KnownBrowserEntry* watchedEntryByName(const QString& applicationName) {
    if (applicationName.isEmpty()) {
        return nullptr;
    }
    for (const auto& entry : kKnownBrowsers) {
        if (applicationName == QLatin1String(entry.applicationName)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

QString knownBrowserBundleId(KnownBrowser browser) {
    for (const auto& entry : kKnownBrowsers) {
        if (entry.browser == browser) {
            return QString::fromLatin1(entry.bundleId);
        }
    }
    return {};
}

std::optional<QString> scriptNameForApplication(const QString& applicationName) {
    if (const auto* entry = watchedEntryByName(applicationName)) {
        return QString::fromLatin1(entry->applicationName);
    }
    return std::nullopt;
}

std::optional<QString> bundleIdForApplicationName(const QString& applicationName) {
    if (const auto* entry = watchedEntryByName(applicationName)) {
        return QString::fromLatin1(entry->bundleId);
    }
    return std::nullopt;
}

bool isSupportedBrowserBundleId(const QString& bundleId) {
    for (const auto& entry : kKnownBrowsers) {
        if (*entry.applicationName != '\0' && bundleId == QLatin1String(entry.bundleId)) {
            return true;
        }
    }
    return false;
}

}  // namespace plumloft
