#include "platform/network/address_scope.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace plumloft {
namespace {

struct V4Range {
    uint32_t network;
    int prefix;
};

constexpr uint32_t v4(int a, int b, int c, int d) {
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

// Special-purpose IPv4 space that is not reachable as an ordinary public host.
constexpr V4Range kNonPublicV4[] = {
    {v4(0, 0, 0, 0), 8},        // "this network"
    {v4(10, 0, 0, 0), 8},       // private
    {v4(100, 64, 0, 0), 10},    // shared (carrier-grade NAT)
    {v4(127, 0, 0, 0), 8},      // loopback
    {v4(169, 254, 0, 0), 16},   // link-local
    {v4(172, 16, 0, 0), 12},    // private
    {v4(192, 0, 0, 0), 24},     // protocol assignments
    {v4(192, 0, 2, 0), 24},     // documentation
    {v4(192, 88, 99, 0), 24},   // 6to4 relay anycast
    {v4(192, 168, 0, 0), 16},   // private
    {v4(198, 18, 0, 0), 15},    // benchmarking
    {v4(198, 51, 100, 0), 24},  // documentation
    {v4(203, 0, 113, 0), 24},   // documentation
    {v4(224, 0, 0, 0), 4},      // multicast
    {v4(240, 0, 0, 0), 4},      // reserved, broadcast
};

bool isPublicV4(uint32_t address) {
    for (const V4Range& range : kNonPublicV4) {
        const uint32_t mask = ~uint32_t(0) << (32 - range.prefix);
        if ((address & mask) == range.network) {
            return false;
        }
    }
    return true;
}

uint32_t readV4(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

bool startsWith(const std::array<uint8_t, 16>& bytes, std::initializer_list<uint8_t> prefix) {
    size_t i = 0;
    for (const uint8_t b : prefix) {
        if (bytes[i++] != b) {
            return false;
        }
    }
    return true;
}

bool isPublicV6(const std::array<uint8_t, 16>& b) {
    const bool upperZero = std::all_of(b.begin(), b.begin() + 10, [](uint8_t x) { return x == 0; });
    // ::ffff:a.b.c.d (mapped) and ::a.b.c.d (compatible; :: and ::1 among them).
    if (upperZero && ((b[10] == 0xff && b[11] == 0xff) || (b[10] == 0 && b[11] == 0))) {
        return isPublicV4(readV4(&b[12]));
    }
    // 64:ff9b::/96 NAT64 carries the IPv4 address in its last four bytes; 64:ff9b:1::/48 is local use.
    if (startsWith(b, {0x00, 0x64, 0xff, 0x9b})) {
        if (b[4] == 0x00 && b[5] == 0x01) {
            return false;
        }
        return isPublicV4(readV4(&b[12]));
    }
    // 2002::/16 6to4 carries it in bytes 2 to 5.
    if (startsWith(b, {0x20, 0x02})) {
        return isPublicV4(readV4(&b[2]));
    }
    if (b[0] == 0xff) {  // multicast
        return false;
    }
    if ((b[0] & 0xfe) == 0xfc) {  // fc00::/7 unique local
        return false;
    }
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0x80) {  // fe80::/10 link-local
        return false;
    }
    if (b[0] == 0xfe && (b[1] & 0xc0) == 0xc0) {  // fec0::/10 site-local (deprecated)
        return false;
    }
    if (startsWith(b, {0x20, 0x01, 0x0d, 0xb8})) {  // documentation
        return false;
    }
    if (startsWith(b, {0x20, 0x01, 0x00, 0x02}) && b[4] == 0 && b[5] == 0) {  // benchmarking 2001:2::/48
        return false;
    }
    if (startsWith(b, {0x01, 0x00}) && std::all_of(b.begin() + 2, b.begin() + 8, [](uint8_t x) { return x == 0; })) {
        return false;  // 100::/64 discard-only
    }
    // Only the global unicast block 2000::/3 is routable.
    return (b[0] & 0xe0) == 0x20;
}

}  // namespace

bool isPublicAddress(const QByteArray& address) {
    const QByteArray text = address.trimmed();
    if (text.isEmpty() || text.contains('\0')) {
        return false;
    }
    in_addr v4address{};
    if (inet_pton(AF_INET, text.constData(), &v4address) == 1) {
        return isPublicV4(ntohl(v4address.s_addr));
    }
    // A zone index ("fe80::1%eth0") only ever follows a link-local address.
    if (text.contains('%')) {
        return false;
    }
    std::array<uint8_t, 16> bytes{};
    if (inet_pton(AF_INET6, text.constData(), bytes.data()) == 1) {
        return isPublicV6(bytes);
    }
    return false;
}

}  // namespace plumloft
