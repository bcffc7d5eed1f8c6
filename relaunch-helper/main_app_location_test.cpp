#include "relaunch-helper/main_app_location.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft::lazarine {
namespace {

TEST(MainAppLocationTest, AgentEnvironmentThenBuildTreeThenInstalledLayout) {
    QTemporaryDir root;
    const QString prefix = root.path() + QStringLiteral("/usr");
    const QString installedHelper = prefix + QStringLiteral("/libexec/plumloft/lazarine");
    const QString buildHelper = root.path() + QStringLiteral("/build/bin/lazarine");

    EXPECT_EQ(mainAppLocation(installedHelper, QStringLiteral("/opt/x/../PlumLoft/plumloft")),
              QStringLiteral("/opt/PlumLoft/plumloft"));
    EXPECT_EQ(mainAppLocation(buildHelper, QStringLiteral("relative/plumloft")),
              root.path() + QStringLiteral("/build/bin/plumloft"))
        << "a relative path could name anything";
    EXPECT_EQ(mainAppLocation(buildHelper, QString()), root.path() + QStringLiteral("/build/bin/plumloft"));

    ASSERT_TRUE(testing::writeFile(prefix + QStringLiteral("/bin/plumloft"), "#!"));
    EXPECT_EQ(mainAppLocation(installedHelper, QString()), prefix + QStringLiteral("/bin/plumloft"));
}

}  // namespace
}  // namespace plumloft::lazarine
