#pragma once

// The pictures that stand for system symbol names on Linux: each symbol the screens name is drawn from a file
// under Resources/icons, from the Tabler set (MIT) or, where it has nothing fitting, from our own drawings in
// symbols/. Registering them makes `Image::system` draw the picture; a symbol without one keeps the framework's
// own strokes.

#include <QString>
#include <vector>

namespace plumloft::viewkit {

class ImageCatalog;

struct SymbolPicture {
    const char* symbol;   // "lock.fill"
    const char* picture;  // catalog name under the icons directory: "tabler/filled/lock", "symbols/apple-logo"
};

const std::vector<SymbolPicture>& systemSymbolPictures();
void registerSystemSymbols(ImageCatalog& catalog);

}  // namespace plumloft::viewkit
