#include "PlumLoft/ui-kit/design_icon_view.h"

#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

View DSIconView(DSIcon icon, double side) {
    return DSAssetView(dsicon::assetName(icon), side);
}

View DSAssetView(const QString& assetName, double side) {
    return View(Image(QString::fromLatin1(kDesignAssetFolder) + assetName)
                    .resizable()
                    .renderingMode(Image::RenderingMode::Template))
        .scaledToFit()
        .frame(side, side);
}

}  // namespace plumloft
