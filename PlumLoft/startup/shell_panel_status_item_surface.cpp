#include "PlumLoft/startup/shell_panel_status_item_surface.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "platform/workspace/gnome_shell_bridge.h"
#include "platform/workspace/window_level.h"

namespace plumloft {

using QtStatusItemClick = viewkit::qt::StatusItemClick;

namespace {

void addEntries(const std::vector<viewkit::MenuItem>& items, const QString& prefix,
                std::vector<std::pair<QString, QString>>& entries, std::map<QString, std::function<void()>>* actions) {
    using Kind = viewkit::MenuItem::Kind;
    for (const viewkit::MenuItem& item : items) {
        switch (item.kind) {
        case Kind::Divider:
            if (!entries.empty() && !entries.back().second.isEmpty()) {
                entries.emplace_back(QString(), QString());
            }
            break;
        case Kind::Section:
            addEntries(item.children, prefix, entries, actions);
            break;
        case Kind::Submenu:
            // The Shell's menu is one level deep here: a submenu's entries follow under its name.
            addEntries(item.children, prefix + item.title + QStringLiteral(" › "), entries, actions);
            break;
        case Kind::Action:
            // An entry that would do nothing is not offered.
            if (item.isDisabled || !item.action) {
                break;
            }
            const QString id = QString::number(entries.size());
            entries.emplace_back(id, (item.isChecked ? QStringLiteral("✓ ") : QString()) + prefix + item.title);
            if (actions) {
                (*actions)[id] = item.action;
            }
            break;
        }
    }
    while (!entries.empty() && entries.back().second.isEmpty()) {
        entries.pop_back();
    }
}

}  // namespace

ShellPanelStatusItemSurface::ShellPanelStatusItemSurface(GnomeShellBridge& bridge) : bridge_(bridge) {}

ShellPanelStatusItemSurface::~ShellPanelStatusItemSurface() {
    hide();
}

std::vector<std::pair<QString, QString>> ShellPanelStatusItemSurface::menuEntries(
    const std::vector<viewkit::MenuItem>& items, std::map<QString, std::function<void()>>* actions) {
    std::vector<std::pair<QString, QString>> entries;
    addEntries(items, QString(), entries, actions);
    return entries;
}

void ShellPanelStatusItemSurface::show(QWidget&, std::function<void(QtStatusItemClick)> clicked) {
    showItem(std::move(clicked));
}

void ShellPanelStatusItemSurface::showItem(std::function<void(QtStatusItemClick)> clicked) {
    hide();
    clicked_ = std::move(clicked);
    shown_ = true;
    subscriptions_.push_back(bridge_.panelItemClicked.connect([this](const GnomeShellBridge::PanelClick& click) {
        itemRect_ = click.itemRect;
        if (clicked_) {
            clicked_(click.secondary ? QtStatusItemClick::Secondary : QtStatusItemClick::Primary);
        }
    }));
    subscriptions_.push_back(bridge_.panelMenuItemChosen.connect([this](const QString& id) {
        const auto action = menuActions_.find(id);
        const std::function<void()> chosen = action == menuActions_.end() ? nullptr : action->second;
        menuActions_.clear();
        if (chosen) {
            chosen();
        }
    }));
    // An extension that went and came back has forgotten the item.
    subscriptions_.push_back(bridge_.stateDidChange.connect([this] {
        if (bridge_.isConnected()) {
            send();
        }
    }));
    send();
}

void ShellPanelStatusItemSurface::update(QWidget&) {}

void ShellPanelStatusItemSurface::setContent(const QImage& icon, const QString& title) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    if (png == png_ && title == title_) {
        return;
    }
    png_ = std::move(png);
    title_ = title;
    send();
}

void ShellPanelStatusItemSurface::send() {
    if (shown_ && !png_.isEmpty()) {
        bridge_.setPanelItem(png_, title_.left(64));
    }
}

void ShellPanelStatusItemSurface::hide() {
    if (shown_) {
        bridge_.removePanelItem();
    }
    shown_ = false;
    subscriptions_.clear();
    clicked_ = nullptr;
    menuActions_.clear();
}

QRect ShellPanelStatusItemSurface::screenRect() const {
    if (itemRect_.isValid()) {
        return itemRect_;
    }
    // Not clicked yet: the top bar's right end, where the Shell puts status items.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    return QRect(area.right() - 160, area.top(), 32, 32);
}

void ShellPanelStatusItemSurface::presentPopup(const std::function<void()>& show, QWidget& popup) {
    const QString windowClass = WindowLevel::windowClass(QStringLiteral("-popover"));
    WindowLevel::showWithWindowClass(windowClass, show);
    if (popup.isVisible()) {
        bridge_.placeWindow(windowClass, popup.geometry().topLeft());
    }
}

bool ShellPanelStatusItemSurface::popUpMenu(const std::vector<viewkit::MenuItem>& items) {
    std::map<QString, std::function<void()>> actions;
    const auto entries = menuEntries(items, &actions);
    if (!bridge_.showPanelMenu(entries)) {
        return false;
    }
    menuActions_ = std::move(actions);
    return true;
}

}  // namespace plumloft
