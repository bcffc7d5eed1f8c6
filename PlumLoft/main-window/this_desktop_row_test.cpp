#include "PlumLoft/main-window/this_desktop_row.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

const QString kSummary = QStringLiteral("On this desktop (GNOME, Wayland) PlumLoft notices when you are away.");
const QString kTurnedOn = QStringLiteral("The PlumLoft extension is turned on. Log out and back in to start it.");
const QString kRefused =
    QStringLiteral("GNOME Shell did not turn the extension on. Open Extensions and turn on PlumLoft, then log out and back in.");

TEST(ThisDesktopRowTest, OffersToTurnTheExtensionOnOnlyWhileItIsOffAndNotYetAnswered) {
    struct Case {
        const char* name;
        bool extensionOff;
        ShellExtensionRequest request;
        ThisDesktopRow expected;
    };
    const Case cases[] = {
        {"off, not asked", true, ShellExtensionRequest::notAsked, {kSummary, true, true}},
        {"off, waiting for GNOME Shell", true, ShellExtensionRequest::waiting, {kSummary, true, false}},
        {"off, turned on", true, ShellExtensionRequest::turnedOn, {kTurnedOn, false, false}},
        {"off, refused", true, ShellExtensionRequest::refused, {kRefused, false, false}},
        // Answering (or not needed at all): nothing to turn on, whatever was asked before.
        {"answering, not asked", false, ShellExtensionRequest::notAsked, {kSummary, false, false}},
        {"answering after turning on", false, ShellExtensionRequest::turnedOn, {kSummary, false, false}},
        {"answering after a refusal", false, ShellExtensionRequest::refused, {kSummary, false, false}},
    };
    for (const Case& c : cases) {
        const ThisDesktopRow row = thisDesktopRow(kSummary, c.extensionOff, c.request);
        EXPECT_EQ(row.text, c.expected.text) << c.name;
        EXPECT_EQ(row.offersTurnOn, c.expected.offersTurnOn) << c.name;
        EXPECT_EQ(row.turnOnEnabled, c.expected.turnOnEnabled) << c.name;
    }
}

}  // namespace
}  // namespace plumloft
