#include "platform/network/address_scope.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(AddressScopeTest, OnlyGlobalUnicastAddressesArePublic) {
    const struct {
        const char* address;
        bool isPublic;
    } cases[] = {
        {"93.184.216.34", true},
        {"8.8.8.8", true},
        {"2606:2800:220:1:248:1893:25c8:1946", true},
        {"127.0.0.1", false},
        {"127.255.255.254", false},
        {"10.1.2.3", false},
        {"172.16.0.1", false},
        {"172.31.255.255", false},
        {"172.32.0.1", true},
        {"192.168.1.1", false},
        {"169.254.169.254", false},  // cloud metadata service
        {"100.64.0.1", false},
        {"0.0.0.0", false},
        {"224.0.0.1", false},
        {"255.255.255.255", false},
        {"198.18.0.1", false},
        {"192.0.2.1", false},
        {"::1", false},
        {"::", false},
        {"fe80::1", false},
        {"fe80::1%eth0", false},
        {"fd12:3456::1", false},
        {"fc00::1", false},
        {"ff02::1", false},
        {"2001:db8::1", false},
        {"::ffff:127.0.0.1", false},
        {"::ffff:10.0.0.1", false},
        {"::ffff:93.184.216.34", true},
        {"64:ff9b::a00:1", false},  // NAT64 of 10.0.0.1
        {"64:ff9b::5db8:d822", true},
        {"2002:c0a8:101::1", false},  // 6to4 of 192.168.1.1
        {"", false},
        {"localhost", false},
        {"not an address", false},
        {"1.2.3", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPublicAddress(QByteArray(c.address)), c.isPublic) << c.address;
    }
}

}  // namespace
}  // namespace plumloft
