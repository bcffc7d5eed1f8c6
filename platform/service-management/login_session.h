#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace plumloft {

// Whether the user's login session is closing or the system is shutting down, as logind tells it: a quit
// then is part of the session's end, not the user's choice. False when logind cannot be asked.
bool loginSessionIsEnding();
// Why it ends: "shut down" while the system prepares to shut down or restart, "log out" while the session (or
// the user's last one) is closing; absent otherwise.
std::optional<QString> loginSessionEndReason();

// Tells, on the main loop, when logind announces that the system prepares to shut down or restart
// (PrepareForShutdown). Without a system bus it never does.
class ShutdownMonitor final : public QObject {
    Q_OBJECT
public:
    explicit ShutdownMonitor(std::function<void(const QString& reason)> onShutdown);
    ~ShutdownMonitor() override;
    bool isWatching() const { return watching_; }

private Q_SLOTS:
    void prepareForShutdown(bool starting);

private:
    std::function<void(const QString&)> onShutdown_;
    bool watching_ = false;
};

}  // namespace plumloft
