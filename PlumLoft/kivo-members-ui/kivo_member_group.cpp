#include "PlumLoft/kivo-members-ui/kivo_member_group.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <map>
#include <set>

#include "PlumLoft/model/kivo.h"

namespace plumloft {
namespace {

QStringList words(const QString& name) {
    return name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString firstGrapheme(const QString& word) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    return word.left(end > 0 ? end : word.size());
}

// Canonical composition first, so a name typed with combining accents sorts with its precomposed twin; then by
// scalar value, which UTF-16 order gets wrong above the surrogates.
std::u32string sortKey(const QString& name) {
    const auto scalars = name.normalized(QString::NormalizationForm_C).toUcs4();
    return std::u32string(scalars.begin(), scalars.end());
}

}  // namespace

QString KivoMemberGroup::firstName() const {
    const QStringList parts = words(personName);
    return parts.isEmpty() ? personName : parts.first();
}

QString KivoMemberGroup::initials() const {
    const QStringList parts = words(personName);
    if (parts.isEmpty()) {
        return QStringLiteral("?");
    }
    QString text = firstGrapheme(parts.first());
    if (parts.size() > 1) {
        text += firstGrapheme(parts.at(1));
    }
    return text;
}

KivoMemberGroup makeMemberGroup(const QString& userId, std::vector<KivoMemberDisplay> devices,
                                const std::optional<QString>& currentUserId) {
    KivoMemberGroup group;
    group.id = userId;
    group.personName = devices.empty() ? QStringLiteral("Member") : devices.front().personName;
    group.isOwner = std::any_of(devices.begin(), devices.end(), [](const auto& d) { return d.isOwner; });
    const bool hasThisDevice = std::any_of(devices.begin(), devices.end(), [](const auto& d) { return d.isThisDevice; });
    group.isThisPerson = hasThisDevice || (currentUserId && *currentUserId == userId);
    group.devices = std::move(devices);
    return group;
}

std::vector<KivoMemberGroup> memberGroups(const std::vector<KivoMemberDisplay>& entries,
                                          const std::optional<QString>& currentUserId) {
    std::map<QString, std::vector<KivoMemberDisplay>> byUser;
    for (const KivoMemberDisplay& entry : entries) {
        byUser[entry.userId].push_back(entry);
    }
    std::vector<KivoMemberGroup> groups;
    for (auto& [userId, devices] : byUser) {
        groups.push_back(makeMemberGroup(userId, std::move(devices), currentUserId));
    }
    std::sort(groups.begin(), groups.end(), [](const KivoMemberGroup& a, const KivoMemberGroup& b) {
        if (a.isThisPerson != b.isThisPerson) {
            return a.isThisPerson;
        }
        if (a.isOwner != b.isOwner) {
            return a.isOwner;
        }
        const auto aKey = sortKey(a.personName);
        const auto bKey = sortKey(b.personName);
        if (aKey != bKey) {
            return aKey < bKey;
        }
        return a.id < b.id;
    });
    return groups;
}

bool isDeviceAtKivoLocation(const std::optional<DeviceStatusValue>& value, const Kivo& kivo) {
    return value && kivo.shouldBlock(*value == DeviceStatusValue::inside, true);
}

bool isAtLocation(const KivoMemberGroup& group, const Kivo& kivo, bool blockingActive, const KivoDeviceStatusLookup& status) {
    if (!blockingActive) {
        return false;
    }
    return std::any_of(group.devices.begin(), group.devices.end(),
                       [&](const KivoMemberDisplay& device) { return isDeviceAtKivoLocation(status(device.id), kivo); });
}

std::vector<KivoMemberGroup> visibleGroups(const std::vector<KivoMemberGroup>& groups, const Kivo& kivo, bool blockingActive,
                                           const KivoDeviceStatusLookup& status) {
    if (!kivo.publicMode.value_or(false)) {
        return groups;
    }
    std::vector<KivoMemberGroup> visible;
    std::copy_if(groups.begin(), groups.end(), std::back_inserter(visible),
                 [&](const KivoMemberGroup& group) { return isAtLocation(group, kivo, blockingActive, status); });
    return visible;
}

std::optional<QString> positionText(const KivoMemberGroup& group, const Kivo& kivo, bool blockingActive,
                                    const KivoDeviceStatusLookup& status) {
    if (kivo.isDisabled || !blockingActive) {
        return std::nullopt;
    }
    bool outside = false;
    for (const KivoMemberDisplay& device : group.devices) {
        const auto value = status(device.id);
        if (value == DeviceStatusValue::inside) {
            return QStringLiteral("Inside");
        }
        outside = outside || value == DeviceStatusValue::outside;
    }
    return outside ? QStringLiteral("Outside") : QStringLiteral("\u2014");
}

QString deviceCountText(int count) {
    return count == 1 ? QStringLiteral("1 device") : QStringLiteral("%1 devices").arg(count);
}

int distinctMemberCount(const std::vector<KivoMemberDisplay>& entries) {
    std::set<QString> users;
    for (const KivoMemberDisplay& entry : entries) {
        users.insert(entry.userId);
    }
    return int(users.size());
}

}  // namespace plumloft
