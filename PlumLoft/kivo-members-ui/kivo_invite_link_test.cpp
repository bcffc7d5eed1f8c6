#include "PlumLoft/kivo-members-ui/kivo_invite_link.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/testing/kivo_test_support.h"
#include "platform/pasteboard/fake_pasteboard.h"

namespace plumloft {
namespace {

TEST(KivoInviteLinkTest, TheIdIsCarriedWholeOnTheConfiguredHost) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc123", "https://join.example/s/i?id=abc123"},
        {"4F2A-77_b.c~", "https://join.example/s/i?id=4F2A-77_b.c~"},
        {"a&b=c #d", "https://join.example/s/i?id=a%26b%3Dc%20%23d"},
    };
    for (const auto& [id, link] : cases) {
        EXPECT_EQ(kivoInviteLink(testing::makeKivo(QString::fromLatin1(id)), QStringLiteral("join.example")),
                  QString::fromLatin1(link));
    }
    EXPECT_EQ(kivoInviteLink(testing::makeKivo(), QString()), std::nullopt);
}

TEST(KivoInviteLinkTest, CopyingReplacesThePasteboardOnlyWhenThereIsALink) {
    FakePasteboard pasteboard;
    pasteboard.setString(QStringLiteral("before"));
    copyKivoInviteLink(testing::makeKivo(), QString(), pasteboard);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("before"));

    copyKivoInviteLink(testing::makeKivo(QStringLiteral("K 1")), QStringLiteral("join.example"), pasteboard);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("https://join.example/s/i?id=K%201"));
    EXPECT_EQ(pasteboard.clears(), 1);
}

}  // namespace
}  // namespace plumloft
