#include "PlumLoft/browser/system_browser_access_row.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

using Access = SystemBrowserAccess::Access;
using State = BrowserExtensionState;

// Every state a row can be in, what it reads and offers. A state that needs the user offers the button that
// leads there; one that nothing in PlumLoft can act on offers none and says why.
TEST(SystemBrowserRowTextTest, EachStateReadsAndOffersWhatItNeeds) {
    const SystemBrowser chromium{QStringLiteral("Chromium"), QStringLiteral("com.google.Chrome"), false};
    const SystemBrowser firefox{QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"), true};
    const struct {
        const char* name;
        SystemBrowserAccess::Row row;
        QString status;
        bool positive;
        std::optional<QString> button;
        bool explained;  // a line under the name
    } cases[] = {
        {"connected",
         {chromium, Access::allowed, State::installedAndEnabled},
         QStringLiteral("Allowed"),
         true,
         std::nullopt,
         false},
        {"connected, state unknown", {chromium, Access::allowed}, QStringLiteral("Allowed"), true, std::nullopt, false},
        {"state unknown", {chromium, Access::notAllowed}, QString(), false, QStringLiteral("Add extension"), false},
        {"installed and enabled, not connected",
         {chromium, Access::notAllowed, State::installedAndEnabled},
         QStringLiteral("Installed and enabled"),
         true,
         std::nullopt,
         true},
        {"Firefox, installed and enabled",
         {firefox, Access::needsExtension, State::installedAndEnabled},
         QStringLiteral("Installed and enabled"),
         true,
         std::nullopt,
         true},
        {"disabled",
         {firefox, Access::needsExtension, State::installedButDisabled},
         QStringLiteral("Installed but disabled"),
         false,
         QStringLiteral("Turn on"),
         true},
        {"not installed",
         {chromium, Access::notAllowed, State::notInstalled},
         QStringLiteral("Not installed"),
         false,
         QStringLiteral("Add extension"),
         false},
        {"old version",
         {chromium, Access::notAllowed, State::needsUpdate},
         QStringLiteral("Update the extension"),
         false,
         QStringLiteral("Update"),
         true},
        {"no profile",
         {chromium, Access::notAllowed, State::browserNotFound},
         QStringLiteral("Browser not found"),
         false,
         std::nullopt,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SystemBrowserRowText text = systemBrowserRowText(c.row);
        EXPECT_EQ(text.status, c.status);
        EXPECT_EQ(text.positive, c.positive);
        EXPECT_EQ(text.button, c.button);
        EXPECT_EQ(!text.detail.isEmpty(), c.explained) << text.detail.toStdString();
    }
    EXPECT_EQ(systemBrowserRowText({chromium, Access::notAllowed, State::browserNotFound}).detail,
              QStringLiteral("Chromium has no profile on this computer yet: start it once."));
}

}  // namespace
}  // namespace plumloft
