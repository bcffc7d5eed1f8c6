#pragma once

#include <QByteArray>

namespace plumloft {

// Whether `address` (numeric IPv4 or IPv6 text) is a globally routable unicast address: not loopback, link-local,
// private (RFC 1918, unique local), shared (100.64/10), unspecified, multicast, broadcast, reserved, benchmarking
// or documentation space. IPv6 forms that carry an IPv4 address (mapped, compatible, NAT64, 6to4) are judged by
// the address they carry. Text that is no address is not public.
bool isPublicAddress(const QByteArray& address);

}  // namespace plumloft
