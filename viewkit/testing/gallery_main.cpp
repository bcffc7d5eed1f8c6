// Renders the gallery to a PNG: viewkit_gallery <output.png> [scale] [light|dark]

#include <QGuiApplication>
#include <cstdio>

#include "viewkit/testing/gallery.h"
#include "viewkit/testing/headless_host.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.png> [scale] [light|dark]\n", argv[0]);
        return 2;
    }
    const double scale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 2.0;
    using namespace plumloft::viewkit;
    testing::registerGalleryImages();
    EnvironmentValues environment;
    if (argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("dark")) {
        environment.colorScheme = ColorScheme::Dark;
    }
    testing::HeadlessHost host([] { return testing::GalleryView(); }, testing::gallerySize(), environment);
    if (!host.saveSnapshot(QString::fromLocal8Bit(argv[1]), scale > 0 ? scale : 2.0)) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
