#pragma once

#include "platform/updates/feed_updater.h"

namespace plumloft {

class Alerts;

// The updater's own alerts for a check the user asked for: the update found, up to date, the error,
// updates that are off in this installation, or a check already under way.
class UpdaterAlerts final : public FeedUpdater::UserInterface {
public:
    explicit UpdaterAlerts(Alerts& alerts) : alerts_(alerts) {}

    void showUpdateFound(const UpdateItem& item, std::function<void(bool install)> answer) override;
    void showNoUpdate(const QString& currentVersion) override;
    void showUpdateError(const QString& message) override;
    void showUpdatesUnavailable(const QString& reason) override;
    void showCheckInProgress() override;

private:
    Alerts& alerts_;
};

}  // namespace plumloft
