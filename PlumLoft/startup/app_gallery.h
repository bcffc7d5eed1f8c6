#pragma once

// `plumloft --gallery`: every screen of the application in its main states, in a real window, page by page, on
// the light or the dark appearance. The view framework's own gallery is the first page. Settings shown there live
// in throwaway suites; nothing of the user's is read or written.

#include <QString>

namespace plumloft {

// Accessibility identifiers of the gallery's bar.
namespace appgalleryids {
inline constexpr char page[] = "appGallery.page";
inline constexpr char appearance[] = "appGallery.appearance";
}  // namespace appgalleryids

// Opens the gallery on the page titled `initialPage` (the first page when there is none such) and runs until the
// window is closed; needs a QApplication.
int runAppGallery(const QString& initialPage = {});

}  // namespace plumloft
