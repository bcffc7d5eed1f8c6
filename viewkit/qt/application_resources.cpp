#include "viewkit/qt/application_resources.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include "platform/foundation/locations.h"
#include "platform/foundation/text_logger.h"
#include "viewkit/font_faces.h"
#include "viewkit/system_symbols.h"
#include "viewkit/views.h"

namespace plumloft::viewkit::qt {

int registerFonts(const QString& directory) {
    int loaded = 0;
    const QFileInfoList files = QDir(directory).entryInfoList(
        {QStringLiteral("*.woff"), QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const int id = QFontDatabase::addApplicationFont(file.absoluteFilePath());
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            log(LogCategory::APP, QStringLiteral("Could not load the font ") + file.fileName());
            continue;
        }
        // The family the file itself declares picks the file; the weight and slant its face name spells pick
        // the style within that family.
        const QString face = file.completeBaseName();
        FontFace resolved = FontFaces::resolve(face);
        resolved.family = families.front();
        FontFaces::registerFace(face, resolved);
        ++loaded;
    }
    return loaded;
}

void registerIcons(const QString& directory) {
    ImageCatalog::shared().addSearchDirectory(directory);
    registerSystemSymbols(ImageCatalog::shared());
}

bool registerApplicationResources() {
    const auto resources = locations::resourcesDirectory();
    if (!resources) {
        log(LogCategory::APP, QStringLiteral("No resources directory: fonts and icons fall back to the system's"));
        return false;
    }
    const int fonts = registerFonts(QDir(*resources).filePath(QStringLiteral("fonts")));
    registerIcons(QDir(*resources).filePath(QStringLiteral("icons")));
    log(LogCategory::APP, QStringLiteral("Loaded %1 fonts and the icons of %2").arg(fonts).arg(*resources));
    return true;
}

}  // namespace plumloft::viewkit::qt
