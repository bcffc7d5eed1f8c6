#include "viewkit/qt/menu_builder.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <cmath>

#include "viewkit/style.h"
#include "viewkit/views.h"

namespace plumloft::viewkit::qt {

namespace {
constexpr const char* kDestructiveProperty = "destructive";

// Draws the labels of destructive items in the negative colour of the menu's appearance; a highlighted item
// keeps the highlight's own text colour so that it stays readable.
class DestructiveItemStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const auto* menu = qobject_cast<const QMenu*>(widget);
        if (element != CE_MenuItem || !item || !menu || (item->state & State_Selected) || !(item->state & State_Enabled)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QAction* action = menu->actionAt(item->rect.center());
        if (!action || !action->property(kDestructiveProperty).toBool()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem negative = *item;
        const bool dark = item->palette.color(QPalette::Window).lightness() < 128;
        const QColor red = Color::negative().resolved(dark ? ColorScheme::Dark : ColorScheme::Light);
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
            negative.palette.setColor(role, red);
        }
        QProxyStyle::drawControl(element, &negative, painter, widget);
    }
};

// One style for every menu, owned by the application so that it goes with it.
QStyle* destructiveItemStyle() {
    static QPointer<QProxyStyle> style;
    if (!style) {
        style = new DestructiveItemStyle;
        style->setParent(qApp);
    }
    return style;
}

struct KeyName {
    Key key;
    Qt::Key qt;
};
constexpr KeyName kKeyNames[] = {
    {Key::Return, Qt::Key_Return}, {Key::Escape, Qt::Key_Escape},
    {Key::Tab, Qt::Key_Tab},       {Key::Backspace, Qt::Key_Backspace},
    {Key::Delete, Qt::Key_Delete}, {Key::Space, Qt::Key_Space},
    {Key::Up, Qt::Key_Up},         {Key::Down, Qt::Key_Down},
    {Key::Left, Qt::Key_Left},     {Key::Right, Qt::Key_Right},
    {Key::Home, Qt::Key_Home},     {Key::End, Qt::Key_End},
    {Key::PageUp, Qt::Key_PageUp}, {Key::PageDown, Qt::Key_PageDown},
    {Key::Clear, Qt::Key_Clear},
};
constexpr int kImageSide = 16;

// The template image tinted for each state an entry is drawn in; null when the catalog has no such image.
QIcon menuItemIcon(const QString& name, const QPalette& palette, double ratio) {
    const int pixels = int(std::ceil(kImageSide * ratio));
    const QImage shape = ImageCatalog::shared().image(name, QSize(pixels, pixels), ratio);
    if (shape.isNull()) {
        return {};
    }
    const auto tinted = [&](const QColor& colour) {
        QImage image = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    };
    QIcon icon;
    icon.addPixmap(tinted(palette.color(QPalette::Active, QPalette::Text)), QIcon::Normal);
    icon.addPixmap(tinted(palette.color(QPalette::Active, QPalette::HighlightedText)), QIcon::Active);
    icon.addPixmap(tinted(palette.color(QPalette::Active, QPalette::HighlightedText)), QIcon::Selected);
    icon.addPixmap(tinted(palette.color(QPalette::Disabled, QPalette::Text)), QIcon::Disabled);
    return icon;
}

}  // namespace

QKeySequence keySequenceFor(const KeyboardShortcut& shortcut) {
    int combined = 0;
    if (shortcut.modifiers & modifiers::command)
        combined |= Qt::CTRL;
    if (shortcut.modifiers & modifiers::option)
        combined |= Qt::ALT;
    if (shortcut.modifiers & modifiers::shift)
        combined |= Qt::SHIFT;
    if (shortcut.modifiers & modifiers::control)
        combined |= Qt::META;
    if (shortcut.key == Key::Character) {
        if (shortcut.character.isEmpty()) {
            return {};
        }
        return QKeySequence(combined | int(shortcut.character.toUpper().front().unicode()));
    }
    for (const auto& k : kKeyNames) {
        if (k.key == shortcut.key) {
            return QKeySequence(combined | int(k.qt));
        }
    }
    if (shortcut.key >= Key::F1 && shortcut.key <= Key::F12) {
        return QKeySequence(combined | (Qt::Key_F1 + (int(shortcut.key) - int(Key::F1))));
    }
    return {};
}

void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, const MenuChoice& chosen, const MenuItemPath& prefix) {
    if (std::any_of(items.begin(), items.end(), [](const MenuItem& i) { return i.role == ButtonRole::Destructive; })) {
        menu.setStyle(destructiveItemStyle());
    }
    for (size_t index = 0; index < items.size(); ++index) {
        const MenuItem& item = items[index];
        MenuItemPath path = prefix;
        path.push_back(index);
        switch (item.kind) {
        case MenuItem::Kind::Divider:
            menu.addSeparator();
            break;
        case MenuItem::Kind::Section:
            if (item.title.isEmpty()) {
                menu.addSeparator();
            } else {
                menu.addSection(item.title);
            }
            fillMenu(menu, item.children, chosen, path);
            break;
        case MenuItem::Kind::Submenu: {
            QMenu* sub = menu.addMenu(item.title);
            sub->setEnabled(!item.isDisabled);
            fillMenu(*sub, item.children, chosen, path);
            break;
        }
        case MenuItem::Kind::Action: {
            QAction* action = menu.addAction(item.title);
            action->setEnabled(!item.isDisabled);
            if (item.isChecked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            if (item.shortcut) {
                action->setShortcut(keySequenceFor(*item.shortcut));
                action->setShortcutVisibleInContextMenu(true);
            }
            if (item.role == ButtonRole::Destructive) {
                action->setProperty(kDestructiveProperty, true);
            }
            if (!item.imageName.isEmpty()) {
                action->setIcon(menuItemIcon(item.imageName, menu.palette(), menu.devicePixelRatioF()));
            }
            const MenuItem copy = item;
            QObject::connect(action, &QAction::triggered, &menu, [chosen, path, copy] { chosen(path, copy); });
            break;
        }
        }
    }
}

QPoint menuPopupPosition(const QRect& anchor, QSize size, const QRect& available, Edge preferred) {
    constexpr int kGap = 4;
    const int screenBottom = available.top() + available.height();
    const int below = anchor.top() + anchor.height() + kGap;
    const int above = anchor.top() - kGap - size.height();
    const bool fitsBelow = below + size.height() <= screenBottom;
    const bool fitsAbove = above >= available.top();
    int y = 0;
    if (preferred == Edge::Top ? fitsAbove : !fitsBelow && fitsAbove) {
        y = above;
    } else if (fitsBelow) {
        y = below;
    } else {
        // Neither side has room: the side with more, kept on the screen.
        const bool roomierBelow = screenBottom - below >= anchor.top() - kGap - available.top();
        y = std::clamp(roomierBelow ? below : above, available.top(), std::max(available.top(), screenBottom - size.height()));
    }
    const int x = std::clamp(anchor.left(), available.left(),
                             std::max(available.left(), available.left() + available.width() - size.width()));
    return QPoint(x, y);
}

}  // namespace plumloft::viewkit::qt
