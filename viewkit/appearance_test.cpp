// The light and dark appearances: semantic colours, the built-in controls' chrome, the preferred scheme of a
// window and what it presents.

#include <gtest/gtest.h>

#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;

View pinned(View v) {
    return v.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
}

EnvironmentValues dark() {
    EnvironmentValues env;
    env.colorScheme = ColorScheme::Dark;
    return env;
}

// The mean lightness (0-255) of a rectangle of the image.
double lightness(const QImage& image, const QRectF& r) {
    double sum = 0;
    int n = 0;
    for (int y = int(r.top()); y < int(r.bottom()); ++y) {
        for (int x = int(r.left()); x < int(r.right()); ++x) {
            sum += image.pixelColor(x, y).lightness();
            ++n;
        }
    }
    return n ? sum / n : -1;
}

// The lightest and darkest pixel of a rectangle.
std::pair<int, int> range(const QImage& image, const QRectF& r) {
    int lo = 255, hi = 0;
    for (int y = int(r.top()); y < int(r.bottom()); ++y) {
        for (int x = int(r.left()); x < int(r.right()); ++x) {
            const int l = image.pixelColor(x, y).lightness();
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    }
    return {lo, hi};
}

TEST(ColorTest, DynamicColoursResolvePerSchemeAndKeepBothThroughOpacity) {
    const Color c = Color::dynamic(Color::hex(0x112233), Color::hex(0xAABBCC)).opacity(0.5);
    EXPECT_EQ(c.resolved(ColorScheme::Light).rgb() & 0xFFFFFF, 0x112233u);
    EXPECT_EQ(c.resolved(ColorScheme::Dark).rgb() & 0xFFFFFF, 0xAABBCCu);
    EXPECT_NEAR(c.resolved(ColorScheme::Dark).alphaF(), 0.5, 0.01);
    EXPECT_TRUE(c.isDynamic());
    EXPECT_FALSE(Color::hex(0x112233).isDynamic());
    EXPECT_LT(Color::primary().resolved(ColorScheme::Light).lightness(), 60);
    EXPECT_GT(Color::primary().resolved(ColorScheme::Dark).lightness(), 200);
}

struct Controls : Component {
    View body() override {
        return pinned(VStack(HorizontalAlignment::leading(), 12,
                             {Text(QStringLiteral("Words")).font(Font::system(30, Font::Weight::Bold)).id(QStringLiteral("text")),
                              TextField(QStringLiteral("Name"), name.binding()).frame({.width = 160}).id(QStringLiteral("field")),
                              Button(QStringLiteral("Push"), [] {}).id(QStringLiteral("button")),
                              Divider().frame({.width = 160}).id(QStringLiteral("divider")),
                              Slider(level.binding()).frame({.width = 160}).id(QStringLiteral("slider"))})
                          .padding(10));
    }
    State<QString> name{this};
    State<double> level{this, 0.0};
};

QRectF frameOf(HeadlessHost& host, const QString& id) {
    QRectF found;
    host.graph().forEachElement([&](Element& e, const Layer&) {
        if (found.isNull() && e.explicitId == id) {
            found = e.frame;
        }
    });
    return found;
}

TEST(AppearanceTest, DarkSchemeDrawsTextAndControlsForADarkWindow) {
    HeadlessHost light([] { return Make<Controls>(); }, QSizeF(200, 200));
    HeadlessHost darkHost([] { return Make<Controls>(); }, QSizeF(200, 200), dark());
    const QImage l = light.snapshot(1.0), d = darkHost.snapshot(1.0);
    struct Probe {
        const char* what;
        QString id;
        QRectF inset;  // where within the view to look, in its own coordinates
    };
    // The window is dark; text without a colour of its own is light on it.
    EXPECT_LT(lightness(d, QRectF(190, 190, 8, 8)), 60);
    const QRectF text = frameOf(darkHost, QStringLiteral("text"));
    EXPECT_GT(range(d, text).second, 200) << "text ink is light on a dark window";
    EXPECT_LT(range(l, text).first, 60) << "and dark on a light one";
    // Field and button bezels are dark surfaces on dark, light ones on light.
    for (const Probe& p : {Probe{"field", QStringLiteral("field"), QRectF(6, 2, 10, 4)},
                           Probe{"button", QStringLiteral("button"), QRectF(2, 2, 4, 4)}}) {
        const QRectF f = frameOf(darkHost, p.id);
        const QRectF where = p.inset.translated(f.topLeft());
        EXPECT_LT(lightness(d, where), 120) << p.what;
        EXPECT_GT(lightness(l, where), 200) << p.what;
    }
    // Hairlines and tracks stay visible against the dark background.
    const QRectF divider = frameOf(darkHost, QStringLiteral("divider"));
    EXPECT_GT(lightness(d, divider), lightness(d, divider.translated(0, 4)) + 8);
    const QRectF slider = frameOf(darkHost, QStringLiteral("slider"));
    const QRectF track(slider.right() - 30, slider.center().y() - 1, 20, 2);
    EXPECT_GT(lightness(d, track), lightness(d, track.translated(0, 8)) + 10);
}

struct Preferring : Component {
    View body() override {
        return VStack({Text(QStringLiteral("Outer")),
                       VStack({Text(QStringLiteral("Inner"))}).preferredColorScheme(preference.get()),
                       Text(QStringLiteral("Kept light")).colorScheme(ColorScheme::Light),
                       Button(QStringLiteral("Open"), [this] {
                           sheet.set(true);
                       }).sheet(sheet.binding(), [] {
                             return Text(QStringLiteral("In the sheet")).padding();
                         }).alert(QStringLiteral("Sure?"), alert.binding(), {AlertButton::cancel()})});
    }
    State<std::optional<ColorScheme>> preference{this, ColorScheme::Dark};
    State<bool> sheet{this, false};
    State<bool> alert{this, false};
};

ColorScheme schemeOf(HeadlessHost& host, const QString& text) {
    auto node = host.findText(text);
    return node ? node.element()->env->colorScheme : ColorScheme::Light;
}

TEST(AppearanceTest, PreferredSchemeOfAViewAppliesToItsWindowAndWhatTheWindowPresents) {
    HeadlessHost host([] { return Make<Preferring>(); });
    EXPECT_EQ(host.graph().colorScheme(), ColorScheme::Dark);
    EXPECT_EQ(schemeOf(host, QStringLiteral("Outer")), ColorScheme::Dark) << "the whole window, not only the subtree";
    EXPECT_EQ(schemeOf(host, QStringLiteral("Kept light")), ColorScheme::Light) << "a subtree may still set its own";
    host.findLabel(QStringLiteral("Open")).tap();
    ASSERT_EQ(host.sheetCount(), 1u);
    EXPECT_EQ(host.layers(LayerKind::Sheet)[0]->colorScheme, ColorScheme::Dark);
    EXPECT_EQ(schemeOf(host, QStringLiteral("In the sheet")), ColorScheme::Dark);
    host.graph().dismissTopLayer();
    host.update();
    auto* screen = host.findComponent<Preferring>();
    ASSERT_NE(screen, nullptr);
    screen->alert.set(true);
    host.update();
    ASSERT_EQ(host.layers(LayerKind::Alert).size(), 1u);
    EXPECT_EQ(host.layers(LayerKind::Alert)[0]->colorScheme, ColorScheme::Dark);
    // Withdrawing the preference gives the window back its own scheme.
    screen->preference.set(std::nullopt);
    host.tapAlertButton(QStringLiteral("Cancel"));
    EXPECT_EQ(host.graph().colorScheme(), ColorScheme::Light);
    EXPECT_EQ(schemeOf(host, QStringLiteral("Outer")), ColorScheme::Light);
}

}  // namespace
}  // namespace plumloft::viewkit
