#include "PlumLoftMacCore/raw_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace plumloft::RawDeflate {
namespace {

// Negative window bits select a raw stream without header and trailer.
constexpr int kRawWindowBits = -15;

}  // namespace

QByteArray deflate(const QByteArray& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kRawWindowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    QByteArray out;
    out.resize(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = ::deflate(&stream, Z_FINISH);
    const auto written = static_cast<qsizetype>(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        return {};
    }
    out.resize(written);
    return out;
}

std::optional<QByteArray> inflate(const QByteArray& compressed, qint64 maximumSize) {
    z_stream stream{};
    if (inflateInit2(&stream, kRawWindowBits) != Z_OK) {
        return std::nullopt;
    }
    QByteArray out;
    // Word lists shrink to about a third; start near the final size and grow geometrically.
    qsizetype capacity = std::max<qsizetype>(4096, std::min<qint64>(compressed.size() * 4, maximumSize));
    out.resize(capacity);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    while (true) {
        const auto produced = static_cast<qsizetype>(stream.total_out);
        if (produced == capacity) {
            if (capacity >= maximumSize) {
                break;
            }
            capacity = static_cast<qsizetype>(std::min<qint64>(static_cast<qint64>(capacity) * 2, maximumSize));
            out.resize(capacity);
        }
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(std::min<qint64>(capacity - produced, UINT_MAX));
        result = ::inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR)) {
            break;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0) {
            break;  // truncated: the input ended before the stream did
        }
    }
    const auto produced = static_cast<qint64>(stream.total_out);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced >= maximumSize) {
        return std::nullopt;
    }
    out.resize(static_cast<qsizetype>(produced));
    // Give back the slack of the last doubling: the text is kept for the life of the process.
    out.squeeze();
    return out;
}

}  // namespace plumloft::RawDeflate
