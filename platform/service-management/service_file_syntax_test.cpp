#include "platform/service-management/service_file_syntax.h"

#include <gtest/gtest.h>

namespace plumloft::service_file_syntax {
namespace {

struct Case {
    const char* name;
    QString value;
    QString expected;
};

TEST(ServiceFileSyntaxTest, SystemdWordsStayOneWordAndExpandNothing) {
    const Case programCases[] = {
        {"plain", QStringLiteral("/usr/libexec/plumloft/lazarine"), QStringLiteral("\"/usr/libexec/plumloft/lazarine\"")},
        {"blank", QStringLiteral("/home/a b/lazarine"), QStringLiteral("\"/home/a b/lazarine\"")},
        {"quote and backslash", QStringLiteral("/x\"y\\z"), QStringLiteral("\"/x\\\"y\\\\z\"")},
        {"specifier", QStringLiteral("/opt/100%h/lazarine"), QStringLiteral("\"/opt/100%%h/lazarine\"")},
        // systemd takes the program path literally: no variables there.
        {"dollar", QStringLiteral("/opt/$HOME/lazarine"), QStringLiteral("\"/opt/$HOME/lazarine\"")},
        {"line break and control", QStringLiteral("/a\nb\x01"), QStringLiteral("\"/a\\nb\\x01\"")},
    };
    for (const Case& c : programCases) {
        EXPECT_EQ(systemdExecProgram(c.value), c.expected) << c.name;
    }
    EXPECT_EQ(systemdEnvironmentAssignment(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/home/a b/$x%i")),
              QStringLiteral("\"XDG_CONFIG_HOME=/home/a b/$x%%i\""));
}

TEST(ServiceFileSyntaxTest, DesktopEntryArgumentsAreQuotedThenEscapedForTheKeyFile) {
    const Case cases[] = {
        {"plain", QStringLiteral("/usr/bin/plumloft"), QStringLiteral("\"/usr/bin/plumloft\"")},
        {"blank", QStringLiteral("/home/a b/plumloft"), QStringLiteral("\"/home/a b/plumloft\"")},
        // A literal backslash takes four: one level for the quoting, one for the key file.
        {"backslash", QStringLiteral("/a\\b"), QStringLiteral("\"/a\\\\\\\\b\"")},
        {"shell characters", QStringLiteral("/a\"`$b"), QStringLiteral("\"/a\\\\\"\\\\`\\\\$b\"")},
        {"field code", QStringLiteral("/a%U"), QStringLiteral("\"/a%%U\"")},
        {"line break", QStringLiteral("/a\nb"), QStringLiteral("\"/a\\nb\"")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktopEntryExecArgument(c.value), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace plumloft::service_file_syntax
