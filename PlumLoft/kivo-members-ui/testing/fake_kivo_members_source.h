#pragma once

#include <map>

#include "PlumLoft/kivo-members-ui/kivo_members_sheet.h"
#include "viewkit/controls.h"

namespace plumloft::testing {

// One Kivo's members in memory; refreshes are recorded and finish when the test calls `pendingDone`.
class FakeMembersSource : public KivoMembersSource {
public:
    std::optional<Kivo> kivo(const QString& id) const override { return stored && stored->id == id ? stored : std::nullopt; }
    std::vector<KivoMemberDisplay> members(const QString&) const override { return rows; }
    std::optional<QString> signedInUserId() const override { return user; }
    bool isPendingSync(const QString&) const override { return pending; }
    bool isBusy(const QString&) const override { return busy; }
    std::optional<DeviceStatusValue> deviceStatus(const QString& id, const Kivo&) const override {
        const auto it = statuses.find(id);
        return it == statuses.end() ? std::nullopt : std::optional(it->second);
    }
    bool isBlockingActive(const Kivo&) const override { return active; }
    void refresh(const Kivo&, bool pullSettings, std::function<void()> done) override {
        refreshes.push_back(pullSettings);
        pendingDone = std::move(done);
    }
    QString inviteLinkHost() const override { return linkHost; }
    viewkit::View signInPanel(std::function<void()> done) override {
        return viewkit::Button(QStringLiteral("Signed in"), std::move(done));
    }
    std::optional<QString> signInUnavailableReason() const override { return unavailableReason; }

    std::optional<Kivo> stored;
    QString linkHost = QStringLiteral("join.example");
    std::vector<KivoMemberDisplay> rows;
    std::optional<QString> user;
    std::optional<QString> unavailableReason;
    bool pending = false;
    bool busy = false;
    bool active = true;
    std::map<QString, DeviceStatusValue> statuses;
    std::vector<bool> refreshes;
    std::function<void()> pendingDone;
};

}  // namespace plumloft::testing
