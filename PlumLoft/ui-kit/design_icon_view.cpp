#include "PlumLoft/ui-kit/design_icon_view.h"

#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

View fittedTemplate(const QString& imageName, double side) {
    return View(Image(imageName).resizable().renderingMode(Image::RenderingMode::Template)).scaledToFit().frame(side, side);
}

}  // namespace

View DSIconView(DSIcon icon, double side) {
    return fittedTemplate(dsicon::imageName(icon), side);
}

View DSAssetView(const QString& assetName, double side) {
    return fittedTemplate(QString::fromLatin1(kDesignAssetFolder) + assetName, side);
}

}  // namespace plumloft
