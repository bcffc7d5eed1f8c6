#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/published.h"
#include "shared-contracts/device_status.h"
#include "viewkit/component.h"

namespace plumloft {

// What the members sheet reads: the paired Kivo, its member devices and their presence, the signed-in account and
// the cloud's sync marks; and the refreshes it may start. Changes are announced through objectWillChange.
class KivoMembersSource : public ObservableObject {
public:
    virtual std::optional<Kivo> kivo(const QString& kivoId) const = 0;
    virtual std::vector<KivoMemberDisplay> members(const QString& kivoId) const = 0;
    // The signed-in account's user id (possibly still empty), or none while signed out.
    virtual std::optional<QString> signedInUserId() const = 0;
    // A settings push of the Kivo failed and waits for a retry.
    virtual bool isPendingSync(const QString& kivoId) const = 0;
    // Cloud work on the Kivo is under way.
    virtual bool isBusy(const QString& kivoId) const = 0;
    virtual std::optional<DeviceStatusValue> deviceStatus(const QString& deviceId, const Kivo& kivo) const = 0;
    virtual bool isBlockingActive(const Kivo& kivo) const = 0;
    // Pulls the Kivo's settings (when asked) and then its members' presence; `done` runs on the main thread.
    virtual void refresh(const Kivo& kivo, bool pullSettings, std::function<void()> done) = 0;
    virtual QString inviteLinkHost() const = 0;
    // The sign-in panel; `done` runs when it closes itself.
    virtual viewkit::View signInPanel(std::function<void()> done) = 0;
    // Why no one can sign in on this copy (no cloud project), or none when signing in can work.
    virtual std::optional<QString> signInUnavailableReason() const { return std::nullopt; }
};

// The people who share one Kivo: a note to sign in, or that the Kivo is kept on this computer only, else the
// invite card and a grid of people with their presence; a person opens their devices, the invite card the invite
// sheet (the link is copied first).
class KivoMembersSheet : public viewkit::Component {
public:
    struct Child {
        enum class Kind { member, invite, signIn };
        Kind kind = Kind::invite;
        QString userId;
        QString id() const;
        bool operator==(const Child&) const = default;
    };

    KivoMembersSheet(std::shared_ptr<KivoMembersSource> source, QString kivoId, std::function<void()> onClose);
    viewkit::View body() override;

private:
    viewkit::View content(const Kivo& kivo);
    viewkit::View childContent(const Child& child);
    void shareInvite(const Kivo& kivo);
    void refresh();

    std::shared_ptr<KivoMembersSource> sourcePtr_;
    viewkit::ObservedObject<KivoMembersSource> source_;
    QString kivoId_;
    std::function<void()> onClose_;
    viewkit::State<std::optional<Child>> child_{this};
    viewkit::State<bool> isRefreshing_{this, false};
};

}  // namespace plumloft
