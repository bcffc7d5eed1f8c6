#pragma once

// A page of the application's gallery (`plumloft --gallery`): the screens and components of one subsystem in
// their main states, built by `make` and laid out for `size`. Each subsystem offers its pages; the gallery window
// shows them all, in light and dark.

#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

#include "viewkit/view.h"

namespace plumloft {

struct GalleryPage {
    QString title;
    QSizeF size;
    std::function<viewkit::View()> make;
};

// A titled card of a gallery page: the caption in small capitals over `content`, on the page's own background with a
// hairline outline, `width` wide (absent: as wide as the content).
viewkit::View GalleryCard(const QString& title, viewkit::View content, std::optional<double> width = std::nullopt);
// A gallery page's frame: the columns side by side, top-aligned, on bgPrimary.
viewkit::View GalleryColumns(std::vector<viewkit::Views> columns);
// A small caption under or beside a state ("pressed", "no subtitle").
viewkit::View GalleryNote(const QString& text);

// The pages of the interface kit: tokens, buttons and switches, pages and rows, chips and icons, the websites
// controls and the settings controls.
std::vector<GalleryPage> kitGalleryPages();

}  // namespace plumloft
