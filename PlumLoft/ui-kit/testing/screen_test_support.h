#pragma once

// What the screen tests of the kit and of the screens built on it share: the shipped fonts and icons registered
// once, and a snapshot compared with its golden PNG in the `testdata/` folder beside the test.

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/app_accent.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft::testing {

inline void registerScreenResources() {
    static const bool registered = [] {
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
        return true;
    }();
    (void)registered;
}

// The host's picture at `scale` against `testdata/<name>.png` beside `testFile` (pass __FILE__).
inline void expectMatchesGolden(const viewkit::testing::HeadlessHost& host, const char* testFile, const QString& name,
                                double scale = 1.0) {
    const auto result = viewkit::testing::compareWithGolden(host.snapshot(scale), viewkit::testing::goldenPath(testFile, name));
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

// How many pixels of the text showing `words` are near white: which colour words are drawn in, on a dark fill.
inline int whiteInkOf(viewkit::testing::HeadlessHost& host, const QString& words) {
    const QImage image = host.snapshot(1.0);
    const QRect area = host.findText(words).frame().toAlignedRect() & image.rect();
    int white = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            white += image.pixelColor(x, y).lightness() > 220 ? 1 : 0;
        }
    }
    return white;
}

// The controls of every layer on screen that a screen reader could not name (an icon button, or a switch with
// no words even in its hidden label, without an accessibility label), each as its role and place.
inline QStringList namelessControls(viewkit::testing::HeadlessHost& host) {
    using viewkit::AccessibleNode;
    using viewkit::AccessibleRole;
    QStringList nameless;
    const std::function<void(const std::vector<AccessibleNode>&)> walk = [&](const std::vector<AccessibleNode>& nodes) {
        for (const AccessibleNode& node : nodes) {
            const bool control = node.role == AccessibleRole::Button || node.role == AccessibleRole::Link ||
                                 node.role == AccessibleRole::CheckBox || node.role == AccessibleRole::PopUpButton ||
                                 node.role == AccessibleRole::TextField || node.role == AccessibleRole::Slider;
            if (control && node.name.trimmed().isEmpty()) {
                nameless << QStringLiteral("role %1 at %2,%3").arg(int(node.role)).arg(node.frame.x()).arg(node.frame.y());
            }
            walk(node.children);
        }
    };
    for (const auto& layer : host.graph().layers()) {
        if (layer->root) {
            walk(viewkit::accessibleChildren(*layer->root));
        }
    }
    return nameless;
}

inline viewkit::EnvironmentValues schemeEnvironment(viewkit::ColorScheme scheme) {
    viewkit::EnvironmentValues environment;
    environment.colorScheme = scheme;
    return environment;
}

// What every window of the application gives its screen: the application's accent on the framework's spinners,
// slider tracks and focus rings, so that a screen's picture shows what its users see.
inline viewkit::EnvironmentValues appEnvironment(viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark) {
    return withAppAccent(schemeEnvironment(scheme));
}

}  // namespace plumloft::testing
