#pragma once

#include <QByteArray>
#include <optional>

namespace plumloft {

// Raw DEFLATE streams (RFC 1951: no zlib or gzip header, no checksum trailer), as the adult-site resource is
// stored.
namespace RawDeflate {

// Compresses `data` into one raw DEFLATE stream.
QByteArray deflate(const QByteArray& data);

// The inflated data, or none when `compressed` is not one complete raw DEFLATE stream or would inflate to
// `maximumSize` bytes or more.
std::optional<QByteArray> inflate(const QByteArray& compressed, qint64 maximumSize);

}  // namespace RawDeflate
}  // namespace plumloft
