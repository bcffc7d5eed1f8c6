#pragma once

// The Qt forms of what the application delegate drives: the application object, alerts as message boxes, and
// the tray item.

#include <QObject>
#include <memory>

#include "PlumLoft/startup/alerts.h"
#include "PlumLoft/startup/application_shell.h"
#include "PlumLoft/startup/menu_bar_item.h"
#include "platform/foundation/signal.h"

namespace plumloft {

namespace viewkit::qt {
class StatusItem;
}

class QtApplicationShell final : public QObject, public ApplicationShell {
public:
    QtApplicationShell();
    ~QtApplicationShell() override;

    bool isActive() const override;
    void activateIgnoringOtherApps() override;
    void hideApplication() override;
    void setActivationHandler(std::function<void(bool active)> handler) override { activation_ = std::move(handler); }
    void setHideShortcutHandler(std::function<bool()> handler) override { hideShortcut_ = std::move(handler); }
    void quit() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool)> activation_;
    std::function<bool()> hideShortcut_;
    QMetaObject::Connection stateConnection_;
    bool wasActive_ = false;
};

// Alerts as message boxes that do not block the event loop. Without a display nobody can answer: the answer is
// -1 at once and the alert is logged.
class MessageBoxAlerts final : public Alerts {
public:
    void runModal(const AlertSpec& alert, Answer answer) override;
    void beginSheet(AppWindow& window, const AlertSpec& alert, Answer answer) override;
};

// The tray item (viewkit's StatusItem) with the application's template icon.
class TrayStatusItem final : public StatusItemControl {
public:
    TrayStatusItem();
    ~TrayStatusItem() override;

    void show() override;
    bool isVisible() const override;
    void setTitle(const QString& text, bool badge) override;
    void popUpMenu(const std::vector<viewkit::MenuItem>& items) override;
    void setClickHandler(std::function<void(StatusItemClick)> handler) override;
    void setVisibilityHandler(std::function<void(bool)> handler) override { visibility_ = std::move(handler); }

    viewkit::qt::StatusItem& item() { return *item_; }

private:
    std::unique_ptr<viewkit::qt::StatusItem> item_;
    std::function<void(bool)> visibility_;
    Subscription visibilityChanged_;
};

}  // namespace plumloft
