#pragma once

// Values describing what a view presents: alert buttons, menu items, file types.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "viewkit/events.h"

namespace plumloft::viewkit {

enum class ButtonRole : uint8_t { Normal, Cancel, Destructive };

struct AlertButton {
    QString title;
    ButtonRole role = ButtonRole::Normal;
    std::function<void()> action;
    bool isDisabled = false;

    static AlertButton cancel(QString title = QStringLiteral("Cancel"), std::function<void()> action = {}) {
        return {std::move(title), ButtonRole::Cancel, std::move(action)};
    }
    static AlertButton destructive(QString title, std::function<void()> action) {
        return {std::move(title), ButtonRole::Destructive, std::move(action)};
    }
    static AlertButton normal(QString title, std::function<void()> action) {
        return {std::move(title), ButtonRole::Normal, std::move(action)};
    }
};

// One entry of a pop-up or context menu. Menus are built when they open; the chosen item's action runs
// after the menu has closed.
struct MenuItem {
    enum class Kind : uint8_t { Action, Divider, Submenu, Section };
    Kind kind = Kind::Action;
    QString title;
    std::function<void()> action;
    // A catalog image shown as a template in the text's colour, 16 points square, before the title; an entry whose
    // image the catalog lacks shows none.
    QString imageName;
    bool isChecked = false;
    bool isDisabled = false;
    ButtonRole role = ButtonRole::Normal;
    std::optional<KeyboardShortcut> shortcut;
    std::vector<MenuItem> children;  // of a submenu or section

private:
    static MenuItem group(Kind kind, QString title, std::vector<MenuItem> items) {
        MenuItem m;
        m.kind = kind;
        m.title = std::move(title);
        m.children = std::move(items);
        return m;
    }

public:
    static MenuItem item(QString title, std::function<void()> action) {
        MenuItem m;
        m.title = std::move(title);
        m.action = std::move(action);
        return m;
    }
    static MenuItem divider() {
        MenuItem m;
        m.kind = Kind::Divider;
        return m;
    }
    static MenuItem submenu(QString title, std::vector<MenuItem> items) {
        return group(Kind::Submenu, std::move(title), std::move(items));
    }
    static MenuItem section(QString title, std::vector<MenuItem> items) {
        return group(Kind::Section, std::move(title), std::move(items));
    }
    MenuItem checked(bool on = true) && {
        isChecked = on;
        return std::move(*this);
    }
    MenuItem disabled(bool off = true) && {
        isDisabled = off;
        return std::move(*this);
    }
    MenuItem destructive() && {
        role = ButtonRole::Destructive;
        return std::move(*this);
    }
    MenuItem keyboardShortcut(KeyboardShortcut s) && {
        shortcut = s;
        return std::move(*this);
    }
    MenuItem image(QString name) && {
        imageName = std::move(name);
        return std::move(*this);
    }
};

// Where an entry sits in its menu: its index in the menu's items, then, inside a submenu or section, its index
// there. Entries are chosen by place, so two entries of one title each run their own action.
using MenuItemPath = std::vector<size_t>;

using MenuBuilder = std::function<std::vector<MenuItem>()>;

// File types by filename pattern or the platform's type names ("public.image", "public.file-url"), or as named
// filters ("Programs (*)") shown as they are.
struct FileImporterRequest {
    QStringList allowedTypes;
    bool allowsMultipleSelection = false;
    // What the dialog asks for, as its title; empty: the platform's own.
    QString title;
};

// The result of a file importer: the chosen files, or empty when the user cancelled.
using FileImporterCompletion = std::function<void(std::optional<std::vector<QUrl>>)>;

}  // namespace plumloft::viewkit
