#pragma once

#include <QString>
#include <QStringList>

namespace plumloft {

// What the command line asks of the gallery. `--gallery` opens it on the view framework's page; `--gallery-page
// <title>` (or `--gallery-page=<title>`) opens it on that screen, with or without `--gallery`.
struct GalleryArguments {
    bool requested = false;
    // The screen to open on; empty for the view framework's page.
    QString page;
    // Why the request cannot be followed, for the user; empty when it can.
    QString error;
};

GalleryArguments galleryArgumentsFrom(const QStringList& arguments);

}  // namespace plumloft
