#pragma once

// The pictures that stand for system symbol names on Linux: each symbol the screens name is drawn from a file
// of the icon set shipped under Resources/icons (Tabler, MIT). Registering them makes `Image::system` draw the
// picture; a symbol without one keeps the framework's own strokes.

#include <QString>
#include <vector>

namespace plumloft::viewkit {

class ImageCatalog;

struct SymbolPicture {
    const char* symbol;   // "lock.fill"
    const char* picture;  // catalog name under the icons directory: "tabler/filled/lock"
};

const std::vector<SymbolPicture>& systemSymbolPictures();
void registerSystemSymbols(ImageCatalog& catalog);

}  // namespace plumloft::viewkit
