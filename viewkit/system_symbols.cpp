#include "viewkit/system_symbols.h"

#include "viewkit/views.h"

namespace plumloft::viewkit {

const std::vector<SymbolPicture>& systemSymbolPictures() {
    static const std::vector<SymbolPicture> table{
        // The framework's own symbols.
        {"plus", "tabler/outline/plus"},
        {"minus", "tabler/outline/minus"},
        {"xmark", "tabler/outline/x"},
        {"checkmark", "tabler/outline/check"},
        {"chevron.right", "tabler/outline/chevron-right"},
        {"chevron.left", "tabler/outline/chevron-left"},
        {"chevron.down", "tabler/outline/chevron-down"},
        {"chevron.up", "tabler/outline/chevron-up"},
        {"magnifyingglass", "tabler/outline/search"},
        {"circle", "tabler/outline/circle"},
        {"circle.fill", "tabler/filled/circle"},
        // The symbols the application's screens name.
        {"apple.logo", "symbols/apple-logo"},
        {"arrow.clockwise", "tabler/outline/rotate-clockwise"},
        {"arrow.uturn.backward", "tabler/outline/arrow-back-up"},
        {"briefcase", "tabler/outline/briefcase"},
        {"candybarphone", "tabler/outline/device-mobile"},
        {"checkmark.circle", "tabler/outline/circle-check"},
        {"checkmark.circle.badge.questionmark", "tabler/outline/zoom-question"},
        {"checkmark.circle.fill", "tabler/filled/circle-check"},
        {"checkmark.shield", "tabler/outline/shield-check"},
        {"chevron.up.chevron.down", "tabler/outline/selector"},
        {"clock", "tabler/outline/clock"},
        {"crown.fill", "tabler/filled/crown"},
        {"doc.on.doc", "tabler/outline/copy"},
        {"dot.radiowaves.left.and.right", "tabler/outline/broadcast"},
        {"exclamationmark.triangle", "tabler/outline/alert-triangle"},
        {"exclamationmark.triangle.fill", "tabler/filled/alert-triangle"},
        {"fork.knife", "tabler/outline/tools-kitchen-2"},
        {"globe", "tabler/outline/world"},
        {"infinity", "tabler/outline/infinity"},
        {"info.circle", "tabler/outline/info-circle"},
        {"iphone", "tabler/outline/device-mobile"},
        {"key.fill", "tabler/filled/key"},
        {"ladybug", "tabler/outline/bug"},
        {"laptopcomputer", "tabler/outline/device-laptop"},
        {"leaf", "tabler/outline/leaf"},
        {"location.slash", "tabler/outline/location-off"},
        {"lock.fill", "tabler/filled/lock"},
        {"minus.circle", "tabler/outline/circle-minus"},
        {"moon.stars", "tabler/outline/moon-stars"},
        {"person.badge.plus", "tabler/outline/user-plus"},
        {"photo", "tabler/outline/photo"},
        {"photo.stack", "tabler/outline/library-photo"},
        {"plus.circle.fill", "tabler/filled/circle-plus"},
        {"plus.forwardslash.minus", "tabler/outline/plus-minus"},
        {"puzzlepiece.extension", "tabler/outline/puzzle"},
        {"qrcode", "tabler/outline/qrcode"},
        {"sidebar.left", "tabler/outline/layout-sidebar"},
        {"text.bubble", "tabler/outline/message"},
        {"timer", "tabler/outline/stopwatch"},
        {"wake", "tabler/outline/sunrise"},
        {"waveform.badge.magnifyingglass", "tabler/outline/radar"},
        {"waveform.path.ecg", "tabler/outline/activity-heartbeat"},
        {"wind", "tabler/outline/wind"},
        {"xmark.circle.fill", "tabler/filled/circle-x"},
    };
    return table;
}

void registerSystemSymbols(ImageCatalog& catalog) {
    for (const auto& entry : systemSymbolPictures()) {
        catalog.registerAlias(ImageCatalog::symbolImageName(QString::fromLatin1(entry.symbol)),
                              QString::fromLatin1(entry.picture));
    }
}

}  // namespace plumloft::viewkit
