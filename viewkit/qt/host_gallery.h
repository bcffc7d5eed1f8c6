#pragma once

// The gallery of every primitive in a real window, under a bar of controls that exercise the host: a
// counting button, a text field, a light/dark switch for the whole window, and buttons that present a sheet,
// a popover and an alert. Run by
// `plumloft --gallery`, and by the desktop tests.

#include "viewkit/component.h"

namespace plumloft::viewkit::qt {

// Accessibility identifiers of the bar's controls.
namespace galleryids {
inline constexpr char countButton[] = "gallery.count";
inline constexpr char countText[] = "gallery.countText";
inline constexpr char field[] = "gallery.field";
inline constexpr char echo[] = "gallery.echo";
inline constexpr char sheetButton[] = "gallery.sheet";
inline constexpr char sheetDone[] = "gallery.sheetDone";
inline constexpr char popoverButton[] = "gallery.popover";
inline constexpr char alertButton[] = "gallery.alert";
inline constexpr char appearance[] = "gallery.appearance";
}  // namespace galleryids

View HostGalleryView();
inline QSizeF hostGallerySize() {
    return QSizeF(1180, 820);
}

// Opens the gallery in a window and runs until it is closed; needs a QApplication.
int runGalleryWindow();

}  // namespace plumloft::viewkit::qt
