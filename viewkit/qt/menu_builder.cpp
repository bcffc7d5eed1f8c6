#include "viewkit/qt/menu_builder.h"

namespace plumloft::viewkit::qt {

namespace {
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
};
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
    return {};
}

void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, const MenuChoice& chosen, const QStringList& prefix) {
    for (const MenuItem& item : items) {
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
            // Items of a section are chosen by their own titles, as if the section were not there.
            fillMenu(menu, item.children, chosen, prefix);
            break;
        case MenuItem::Kind::Submenu: {
            QMenu* sub = menu.addMenu(item.title);
            sub->setEnabled(!item.isDisabled);
            fillMenu(*sub, item.children, chosen, prefix + QStringList{item.title});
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
                action->setProperty("destructive", true);
            }
            const QStringList path = prefix + QStringList{item.title};
            const MenuItem copy = item;
            QObject::connect(action, &QAction::triggered, &menu, [chosen, path, copy] { chosen(path, copy); });
            break;
        }
        }
    }
}

}  // namespace plumloft::viewkit::qt
