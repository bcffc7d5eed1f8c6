#include "PlumLoftMacCore/adult_site_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "PlumLoftMacCore/raw_deflate.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/text.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

// 32-bit offsets index texts shorter than 2^31 bytes.
constexpr qint64 kMaximumTextSize = qint64{1} << 31;

// About one host per 18 bytes of text.
constexpr qsizetype kBytesPerHostEstimate = 18;

void logFailure(const QString& message) {
    log(LogCategory::APP, QStringLiteral("Adult-site list not loaded: ") + message);
}

QByteArray lowercasedUtf8(QStringView host) {
    return text::lowercased(host.toString()).toUtf8();
}

}  // namespace

const AdultSiteList* AdultSiteList::shared() {
    // A function-local static is initialised once; other threads wait for that initialisation.
    static const std::optional<AdultSiteList> list = load();
    return list ? &*list : nullptr;
}

std::optional<AdultSiteList> AdultSiteList::load() {
    return loadFromDirectory(locations::resourcesDirectory());
}

std::optional<AdultSiteList> AdultSiteList::loadFromDirectory(const std::optional<QString>& directory) {
    // A missing directory is like a missing resource: no list, and the program goes on.
    if (!directory) {
        logFailure(QStringLiteral("no resources directory"));
        return std::nullopt;
    }
    return load(QDir(*directory).filePath(QString::fromLatin1(kResourceFileName)));
}

std::optional<AdultSiteList> AdultSiteList::load(const QString& resourcePath) {
    QFile file(resourcePath);
    if (!file.exists()) {
        logFailure(QStringLiteral("%1 is missing").arg(resourcePath));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        logFailure(QStringLiteral("%1 cannot be read: %2").arg(resourcePath, file.errorString()));
        return std::nullopt;
    }
    const QByteArray compressed = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        logFailure(QStringLiteral("%1 cannot be read: %2").arg(resourcePath, file.errorString()));
        return std::nullopt;
    }
    auto text = RawDeflate::inflate(compressed, kMaximumTextSize);
    if (!text) {
        logFailure(QStringLiteral("%1 does not inflate to a list under 2 GiB").arg(resourcePath));
        return std::nullopt;
    }
    return fromBytes(std::move(*text));
}

AdultSiteList AdultSiteList::fromBytes(QByteArray bytes) {
    AdultSiteList list;
    if (bytes.size() >= kMaximumTextSize) {
        return list;
    }
    list.bytes_ = std::move(bytes);
    const qsizetype size = list.bytes_.size();
    list.starts_.reserve(static_cast<size_t>(size / kBytesPerHostEstimate));
    const char* data = list.bytes_.constData();
    qsizetype lineStart = 0;
    while (lineStart < size) {
        const void* found = std::memchr(data + lineStart, '\n', static_cast<size_t>(size - lineStart));
        const qsizetype lineEnd = found ? static_cast<const char*>(found) - data : size;
        if (lineStart < lineEnd) {
            list.starts_.push_back(static_cast<int32_t>(lineStart));
        }
        lineStart = lineEnd + 1;
    }
    // The estimate is often short of the real count; the offsets are kept for the life of the process.
    list.starts_.shrink_to_fit();
    return list;
}

AdultSiteList AdultSiteList::fromHosts(const std::vector<QString>& hosts) {
    // std::set of QByteArray orders by unsigned bytes, the order lookups rely on.
    std::set<QByteArray> names;
    for (const QString& host : hosts) {
        names.insert(lowercasedUtf8(host));
    }
    QByteArray text;
    qsizetype total = 0;
    for (const QByteArray& name : names) {
        total += name.size() + 1;
    }
    text.reserve(total);
    for (const QByteArray& name : names) {
        text.append(name);
        text.append('\n');
    }
    return fromBytes(std::move(text));
}

qint64 AdultSiteList::byteSize() const {
    return bytes_.capacity() + static_cast<qint64>(starts_.capacity() * sizeof(int32_t));
}

int AdultSiteList::compare(const char* key, qsizetype length, qsizetype index) const {
    const qsizetype start = starts_[static_cast<size_t>(index)];
    const char* entry = bytes_.constData() + start;
    const qsizetype remaining = bytes_.size() - start;
    const void* lineFeed = std::memchr(entry, '\n', static_cast<size_t>(remaining));
    const qsizetype entryLength = lineFeed ? static_cast<const char*>(lineFeed) - entry : remaining;
    // memcmp compares as unsigned bytes.
    const int common = std::memcmp(key, entry, static_cast<size_t>(std::min(length, entryLength)));
    if (common != 0) {
        return common;
    }
    return length < entryLength ? -1 : (length > entryLength ? 1 : 0);
}

bool AdultSiteList::containsKey(const char* key, qsizetype length) const {
    qsizetype lo = 0;
    qsizetype hi = static_cast<qsizetype>(starts_.size()) - 1;
    while (lo <= hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        const int order = compare(key, length, mid);
        if (order == 0) {
            return true;
        }
        if (order < 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return false;
}

bool AdultSiteList::contains(QStringView host) const {
    const QByteArray key = lowercasedUtf8(host);
    return containsKey(key.constData(), key.size());
}

std::optional<QString> AdultSiteList::matchingDomain(QStringView host) const {
    const QByteArray key = lowercasedUtf8(host);
    qsizetype offset = 0;
    if (key.indexOf('.') < 0) {
        return std::nullopt;
    }
    while (true) {
        const char* candidate = key.constData() + offset;
        const qsizetype length = key.size() - offset;
        if (containsKey(candidate, length)) {
            return QString::fromUtf8(candidate, length);
        }
        const qsizetype dot = key.indexOf('.', offset);
        if (dot < 0) {
            return std::nullopt;
        }
        offset = dot + 1;
        if (key.indexOf('.', offset) < 0) {
            return std::nullopt;
        }
    }
}

}  // namespace plumloft
