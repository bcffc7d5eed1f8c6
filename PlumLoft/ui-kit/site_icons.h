#pragma once

// What the favicon and application icon views show, without drawing: the favicon's key, placeholder and load,
// and an installed application's icon.

#include <QIcon>
#include <QImage>
#include <QString>
#include <optional>

#include "platform/foundation/signal.h"

namespace plumloft {

class FaviconStore;
class Workspace;

// The state behind one favicon view: it keys the store by the normalised host (the host text itself when the
// normaliser gives none), shows the store's image or a letter placeholder, and keeps the key's load going
// while it is shown. A change of host that keeps the key keeps the load. Main thread.
class SiteFaviconModel {
public:
    explicit SiteFaviconModel(FaviconStore& store);

    static QString key(const QString& host);
    // The first character of the key, upper-cased; empty for an empty key.
    static QString placeholderLetter(const QString& key);
    static double placeholderFontSize(double size) { return 0.62 * size; }
    static double cornerRadius(double size) { return 0.25 * size; }

    // The view is shown with `host` (again, or with another host).
    void show(const QString& host);
    // The view went away: its load is abandoned unless another view still wants the key.
    void hide();

    const QString& currentKey() const { return key_; }
    // The store's icon for the key, when it has one.
    std::optional<QImage> image() const;

private:
    FaviconStore& store_;
    QString key_;
    Subscription load_;
    bool shown_ = false;
};

// The icon of the installed application with that identifier: its desktop entry's Icon through the icon theme.
// None when no such application is installed (the view then shows the laptop glyph).
std::optional<QIcon> applicationIcon(const Workspace& workspace, const QString& bundleId);

}  // namespace plumloft
