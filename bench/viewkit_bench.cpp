// Rebuild and layout of a view tree of about a thousand elements, the work done after every state change.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/foundation/manual_run_loop.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/view_graph.h"

namespace plumloft::viewkit {
namespace {

// A row of a typical list screen: icon, two lines of text, a value and a toggle-like capsule.
View row(int i) {
    return HStack(12, {Circle().fill(Color::accent()).frame(22, 22),
                       VStack(HorizontalAlignment::leading(), 2,
                              {Text(QStringLiteral("Row %1").arg(i)).font(Font::system(15, Font::Weight::Medium)),
                               Text(QStringLiteral("Subtitle of row %1").arg(i))
                                   .font(Font::system(13))
                                   .foregroundStyle(Color::secondary())}),
                       Spacer(), Text(QStringLiteral("%1 min").arg(i * 3)).lineLimit(1)})
        .padding(EdgeInsets{8, 16, 8, 16})
        .frame({.minHeight = 52})
        .background(RoundedRectangle(8).fill(i % 2 ? Color::white() : Color::clear()));
}

class Screen : public Component {
public:
    View body() override {
        std::vector<int> ids(rows_);
        for (int i = 0; i < rows_; ++i) {
            ids[size_t(i)] = i;
        }
        return VStack(HorizontalAlignment::leading(), 0,
                      {Text(QStringLiteral("Title")).font(Font::system(26)),
                       ForEach(
                           ids, [](int i) { return i; }, [](int i) { return row(i); })})
            .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()});
    }
    explicit Screen(int rows) : rows_(rows) {}

private:
    int rows_;
};

size_t countElements(const ViewGraph& graph) {
    size_t n = 0;
    graph.forEachElement([&](Element&, const Layer&) { ++n; });
    return n;
}

struct Fixture {
    ManualRunLoop loop;
    ViewGraph graph{[] { return Make<Screen>(83); }};
    Fixture() {
        graph.setWindowSize(QSizeF(800, 5000));
        graph.update();
    }
};

void BM_RebuildAndLayout(benchmark::State& state) {
    Fixture f;
    state.counters["elements"] = double(countElements(f.graph));
    for (auto _ : state) {
        f.graph.invalidate();
        f.graph.update();
    }
}
BENCHMARK(BM_RebuildAndLayout)->Unit(benchmark::kMicrosecond);

// Baseline: the same tree laid out again without rebuilding it; the width alternates by one point, as while a
// window is resized, since an unchanged tree at an unchanged size is not laid out again.
void BM_LayoutOnly(benchmark::State& state) {
    Fixture f;
    double width = 800;
    for (auto _ : state) {
        width = width == 800 ? 801 : 800;
        f.graph.setWindowSize(QSizeF(width, 5000));
        f.graph.update();
    }
}
BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plumloft::viewkit

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
