#include "PlumLoft/ui-kit/app_accent.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using namespace viewkit;

bool near(QColor a, QColor b, int tolerance = 8) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The framework draws spinners, progress bars and slider tracks itself; in a window of the application they take
// the accent, as the designed controls beside them do, not the platform's blue.
TEST(AppAccentTest, FrameworkDrawnControlsFillWithTheAccent) {
    struct Case {
        const char* name;
        std::function<View()> control;
        NodeKind kind;
        std::function<QPointF(QRectF)> probe;  // a point of the filled part, from the control's frame
    };
    const Case cases[] = {
        // Half done: the arc runs clockwise from the top, through the rightmost point of the ring.
        {"determinate spinner", [] { return ProgressView(0.5).progressViewStyle(ProgressViewStyle::Circular).frame(40, 40); },
         NodeKind::Progress, [](QRectF f) { return QPointF(f.right() - 2, f.center().y()); }},
        {"progress bar", [] { return ProgressView(0.5).frame(120, 8); }, NodeKind::Progress,
         [](QRectF f) { return QPointF(f.left() + 10, f.center().y()); }},
        {"slider", [] { return Slider(Binding<double>::constant(0.8)).frame(120, 20); }, NodeKind::Slider,
         [](QRectF f) { return QPointF(f.left() + 20, f.center().y()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool app : {false, true}) {
            EnvironmentValues environment;
            environment.colorScheme = ColorScheme::Dark;
            viewkit::testing::HeadlessHost host(
                [&c] {
                    return c.control().frame(
                        {.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
                },
                QSizeF(160, 60), app ? withAppAccent(environment) : environment);
            const viewkit::testing::Node control = host.find(viewkit::testing::Query::predicate(
                QStringLiteral("the control"), [&c](const Element& e) { return e.kind() == c.kind; }));
            ASSERT_TRUE(control);
            const QImage image = host.snapshot(1.0);
            const QColor filled = image.pixelColor(c.probe(control.frame()).toPoint());
            const QColor expected = (app ? DSColor::fgAccent() : Color::accent()).resolved(ColorScheme::Dark);
            EXPECT_TRUE(near(filled, expected)) << (app ? "application window " : "bare framework ")
                                                << filled.name().toStdString() << " instead of " << expected.name().toStdString();
        }
    }
}

}  // namespace
}  // namespace plumloft
