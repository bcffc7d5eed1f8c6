#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "platform/foundation/signal.h"
#include "viewkit/qt/status_item.h"

namespace plumloft {

class GnomeShellBridge;

// The status item where GNOME Shell shows no tray: PlumLoft's Shell extension puts the item in the top bar itself,
// with the icon and the title beside it in the bar's own font, hands its clicks back with the item's place (so that
// the popover opens under it) and shows the item's menu as a Shell menu. Should the extension go and come back, the
// item is shown again.
class ShellPanelStatusItemSurface final : public viewkit::qt::StatusItemSurface {
public:
    explicit ShellPanelStatusItemSurface(GnomeShellBridge& bridge);
    ~ShellPanelStatusItemSurface() override;

    void show(QWidget& item, std::function<void(viewkit::qt::StatusItemClick)> clicked) override;
    // What `show` does: the widget's picture is not needed, since the Shell draws the item from its content.
    void showItem(std::function<void(viewkit::qt::StatusItemClick)> clicked);
    void update(QWidget& item) override;
    void hide() override;
    QRect screenRect() const override;
    void setContent(const QImage& icon, const QString& title) override;
    bool popUpMenu(const std::vector<viewkit::MenuItem>& items) override;
    // The popover is shown with a window class of its own, which the Shell finds to move it under the item.
    void presentPopup(const std::function<void()>& show, QWidget& popup) override;

    // The menu as the Shell gets it: (id, title) entries, an empty title a separator; the actions by id.
    static std::vector<std::pair<QString, QString>> menuEntries(const std::vector<viewkit::MenuItem>& items,
                                                                std::map<QString, std::function<void()>>* actions);

private:
    void send();

    GnomeShellBridge& bridge_;
    bool shown_ = false;
    QByteArray png_;
    QString title_;
    // Where the Shell last said the item lies.
    QRect itemRect_;
    std::function<void(viewkit::qt::StatusItemClick)> clicked_;
    std::map<QString, std::function<void()>> menuActions_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace plumloft
