// The first showing of a long list and the work after an interaction with it, the paint of a window of shadowed cards, the blur
// under one card, the paint of outlined tiles over a chart and of a large vector illustration: each measured the way viewkit does
// it now and, as the baseline in the same run, the way it did before (every component rebuilt, everything measured, an eager
// list, every row painted, every shadow blurred and every outline stroked on every paint; vector images rendered at a sixteenth
// of their width per point). The ratios are printed at the end.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <thread>

#include "bench/ratio_reporter.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/manual_run_loop.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/renderer.h"
#include "viewkit/shadow_blur.h"
#include "viewkit/shape.h"
#include "viewkit/testing/gallery.h"
#include "viewkit/view_graph.h"
#include "viewkit/views.h"

namespace plumloft::viewkit {
namespace {

constexpr int kRows = 1000;
const QSizeF kWindow(600, 700);

struct Setting {
    int id = 0;
    QString title;
    QString detail;
    bool on = false;
    bool operator==(const Setting&) const = default;
};

class Settings : public ObservableObject {
public:
    Settings() {
        std::vector<Setting> all;
        for (int i = 0; i < kRows; ++i) {
            all.push_back({i, QStringLiteral("Setting %1").arg(i), QStringLiteral("What setting %1 does, in a few words").arg(i),
                           i % 3 == 0});
        }
        list.set(std::move(all));
    }
    void setOn(int id, bool on) {
        list.modify([&](std::vector<Setting>& all) { all[size_t(id)].on = on; });
    }
    Published<std::vector<Setting>> list{this, {}};
};

// A row of a settings list: an icon, a title over a detail, and a switch.
class SettingRow : public Component {
public:
    SettingRow(Setting setting, std::shared_ptr<Settings> settings)
        : setting_(std::move(setting)), settings_(std::move(settings)) {}
    View body() override {
        auto settings = settings_;
        const int id = setting_.id;
        return HStack(12,
                      {View(Image::system(QStringLiteral("circle.fill"))).foregroundStyle(Color::accent()).frame(22, 22),
                       VStack(HorizontalAlignment::leading(), 2,
                              {Text(setting_.title).font(Font::system(14, Font::Weight::Medium)),
                               Text(setting_.detail).font(Font::system(12)).foregroundStyle(Color::secondary()).lineLimit(1)}),
                       Spacer(),
                       Toggle(QString(), Binding<bool>([settings, id] { return settings->list.get()[size_t(id)].on; },
                                                       [settings, id](bool on) { settings->setOn(id, on); }))
                           .toggleStyle(togglestyles::switchStyle())
                           .labelsHidden()})
            .padding(EdgeInsets{8, 12, 8, 12});
    }

private:
    Setting setting_;
    std::shared_ptr<Settings> settings_;
};

// A search field over the list. `eager` builds the list as it was built before lazy stacks: every row made.
class SettingsScreen : public Component {
public:
    SettingsScreen(std::shared_ptr<Settings> settings, bool eager) : settings_(this, std::move(settings)), eager_(eager) {}
    View body() override {
        auto settings = settings_.get();
        View rows = ForEach(
            settings->list.get(), [](const Setting& s) { return s.id; },
            [settings](const Setting& s) { return Make<SettingRow>(s, settings); });
        View list = eager_ ? ScrollView(VStack(HorizontalAlignment::leading(), 0, {rows})) : List({rows});
        return VStack(0,
                      {TextField(QStringLiteral("Search"), query.binding()).padding(12), list.frame({.maxHeight = kInfinity})});
    }

private:
    ObservedObject<Settings> settings_;
    bool eager_;
    State<QString> query{this};
};

enum class Mode { Baseline, Incremental };

Renderer rendererFor(Mode mode) {
    Renderer::Options options;
    options.cacheRasters = mode == Mode::Incremental;
    options.cullOutsideClip = mode == Mode::Incremental;
    options.cacheShapedText = mode == Mode::Incremental;
    options.keepShapeRasters = mode == Mode::Incremental;
    return Renderer(options);
}

// The list benchmarks' argument: 0 the former way (an eager list, the whole window updated, every row painted),
// 1 a lazy list today, 2 the same eager list today.
enum class ListKind { Former, Lazy, Eager };

struct ListFixture {
    explicit ListFixture(ListKind kind, double scale = 1)
        : renderer(rendererFor(kind == ListKind::Former ? Mode::Baseline : Mode::Incremental)),
          graph([s = settings, eager = kind != ListKind::Lazy] { return Make<SettingsScreen>(s, eager); }),
          canvas((kWindow * scale).toSize(), QImage::Format_ARGB32_Premultiplied) {
        canvas.setDevicePixelRatio(scale);
        graph.setWholeWindowUpdatesForTesting(kind == ListKind::Former);
        graph.setWindowSize(kWindow);
        graph.update();
        paint();
    }
    void paint() {
        QPainter painter(&canvas);
        renderer.drawGraph(painter, graph);
    }
    double elements() const {
        size_t n = 0;
        graph.forEachElement([&](Element&, const Layer&) { ++n; });
        return double(n);
    }
    Element* find(const std::function<bool(const Element&)>& matches) {
        Element* found = nullptr;
        graph.forEachElement([&](Element& e, const Layer&) {
            if (!found && matches(e)) {
                found = &e;
            }
        });
        return found;
    }
    ManualRunLoop loop;
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    Renderer renderer;
    ViewGraph graph;
    QImage canvas;
};

ListKind listKindOf(const benchmark::State& state) {
    return ListKind(state.range(0));
}

Mode modeOf(const benchmark::State& state) {
    return state.range(0) == 0 ? Mode::Baseline : Mode::Incremental;
}

// The screen made, laid out and painted for the first time, as when a sheet or window opens on the list.
void BM_ListMount(benchmark::State& state) {
    double elements = 0;
    for (auto _ : state) {
        ListFixture f(listKindOf(state));
        state.PauseTiming();
        elements = f.elements();
        state.ResumeTiming();
    }
    state.counters["elements"] = elements;
}

// One row's switch clicked: the model changes, the screen updates, the window is painted.
void BM_ListSwitch(benchmark::State& state) {
    ListFixture f(listKindOf(state));
    Element* knob = f.find([](const Element& e) { return e.kind() == NodeKind::Toggle; });
    const QPointF at = knob->frame.center();
    for (auto _ : state) {
        f.graph.tap(at);
        f.paint();
    }
    state.counters["elements"] = f.elements();
}

// One character typed in the search field above the list, then taken back on the next keystroke.
void BM_ListKeystroke(benchmark::State& state) {
    ListFixture f(listKindOf(state));
    f.graph.setFocus(f.find([](const Element& e) { return e.kind() == NodeKind::TextInput; }));
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            f.graph.keyPress(KeyPress::special(Key::Backspace));
        } else {
            f.graph.insertText(QStringLiteral("a"));
        }
        typed = !typed;
        f.paint();
    }
}

// One notch of the wheel down the list (back to the top at its end).
void BM_ListWheel(benchmark::State& state) {
    ListFixture f(listKindOf(state));
    const QPointF at(kWindow.width() / 2, kWindow.height() / 2);
    Element* scroll = f.find([](const Element& e) { return e.kind() == NodeKind::ScrollView; });
    for (auto _ : state) {
        const double before = scroll->scrollOffset.y();
        f.graph.scroll(at, QPointF(0, 40));
        if (scroll->scrollOffset.y() == before) {
            f.graph.scroll(at, QPointF(0, -1e9));
        }
        f.paint();
    }
}

// The list painted again at twice the resolution (an expose, a hover elsewhere), scrolled into its middle. With
// culling the eager list costs what the lazy one does, which holds only the rows on the screen.
void BM_ListPaint2x(benchmark::State& state) {
    ListFixture f(listKindOf(state), 2);
    Element* scroll = f.find([](const Element& e) { return e.kind() == NodeKind::ScrollView; });
    f.graph.scroll(scroll->frame.center(), QPointF(0, 20000));
    f.paint();
    const uint64_t drawnBefore = f.renderer.stats().elementsDrawn;
    for (auto _ : state) {
        f.paint();
    }
    state.counters["drawn/paint"] = double(f.renderer.stats().elementsDrawn - drawnBefore) / double(state.iterations());
}

// Nine cards with soft shadows in a 600×700 window, painted at twice the resolution (a HiDPI screen).
View card(int i) {
    return VStack(HorizontalAlignment::leading(), 6,
                  {Text(QStringLiteral("Card %1").arg(i + 1)).font(Font::system(15, Font::Weight::Semibold)),
                   Text(QStringLiteral("Screen time today")).foregroundStyle(Color::secondary()),
                   Text(QStringLiteral("%1 h %2 min").arg(i + 1).arg(i * 7 % 60)).font(Font::system(22, Font::Weight::Bold))})
        .padding(16)
        .frame({.width = 170, .height = 190, .alignment = Alignment::topLeading()})
        .background(RoundedRectangle(14).fill(Color::white()).shadow(Color::black().opacity(0.18), 10, 0, 4));
}

// `graph` laid out in the window, shown once already at twice the resolution: what is measured is painting it
// again (an expose, a frame of an animation elsewhere, a hover).
void paintAgainAt2x(benchmark::State& state, ViewGraph& graph, const Renderer& renderer, QSizeF window = kWindow) {
    graph.setWindowSize(window);
    graph.update();
    QImage canvas((window * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    {
        QPainter painter(&canvas);
        renderer.drawGraph(painter, graph);
    }
    for (auto _ : state) {
        QPainter painter(&canvas);
        renderer.drawGraph(painter, graph);
    }
}

void BM_ShadowedCardsPaint2x(benchmark::State& state) {
    ManualRunLoop loop;
    ViewGraph graph([] {
        Views rows;
        for (int r = 0; r < 3; ++r) {
            rows.push_back(HStack(20, {card(r * 3), card(r * 3 + 1), card(r * 3 + 2)}));
        }
        return VStack(20, rows).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    });
    const Renderer renderer = rendererFor(modeOf(state));
    paintAgainAt2x(state, graph, renderer);
    // The first paint blurred each card once.
    state.counters["blurs/paint"] = double(renderer.stats().shadowsBlurred - 9) / double(state.iterations());
}

// The blur under one of the gallery's cards (370 × 300 points, a 3-point shadow) at twice the resolution, as a first
// paint makes it: every pixel blurred (the baseline), or the card's runs of alike rows and columns shortened.
void BM_ShadowBlur2x(benchmark::State& state) {
    const double scale = 2, margin = 9;
    QImage layer((QSizeF(370 + 2 * margin, 300 + 2 * margin) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(continuousRoundedRect(QRectF(margin, margin, 370, 300), 12), Qt::white);
    }
    const bool whole = modeOf(state) == Mode::Baseline;
    for (auto _ : state) {
        benchmark::DoNotOptimize(whole ? blurredAlphaWholeForTesting(layer, 3 * scale) : blurredAlpha(layer, 3 * scale));
    }
}

// The framework's own gallery page, every primitive once (cards with soft shadows, text, fields, shapes, images,
// charts), laid out at its window size and painted again at twice the resolution: the heaviest repaint of the
// application's gallery, measured here without starting the program.
void BM_GalleryPrimitivesPaint2x(benchmark::State& state) {
    ManualRunLoop loop;
    testing::registerGalleryImages();
    ViewGraph graph([] { return testing::GalleryView(); });
    const Renderer renderer = rendererFor(modeOf(state));
    paintAgainAt2x(state, graph, renderer, testing::gallerySize());
}

// A page of outlined colour tiles over a chart of a long series, as the design tokens and scan pages draw them,
// painted again at twice the resolution: stroking outlines and a long line costs far more than copying them.
void BM_OutlinesAndChartPaint2x(benchmark::State& state) {
    ManualRunLoop loop;
    ViewGraph graph([] {
        Views rows;
        for (int r = 0; r < 6; ++r) {
            Views tiles;
            for (int c = 0; c < 8; ++c) {
                tiles.push_back(ZStack({RoundedRectangle(6).fill(Color::hex(0x203040 + 0x0A1418 * quint32(r * 8 + c))),
                                        RoundedRectangle(6).strokeBorder(Color::white().opacity(0.2), {.lineWidth = 1})})
                                    .frame(44, 28));
            }
            rows.push_back(HStack(12, tiles));
        }
        std::vector<ChartMark> marks;
        for (int i = 0; i < 600; ++i) {
            marks.push_back(ChartMark{ChartMark::Kind::Line, double(i), std::sin(i / 9.0) * 40 + 50, QStringLiteral("level")});
        }
        rows.push_back(Chart(marks, {.yDomain = std::pair(0.0, 100.0), .timeAxis = false}).frame({.height = 140}));
        return VStack(12, rows).padding(16).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    });
    const Renderer renderer = rendererFor(modeOf(state));
    paintAgainAt2x(state, graph, renderer);
    state.counters["pictures_made"] = double(renderer.stats().shapesRasterised);
}

// The Kivo set-up placement page's illustration, a 320 × 180 vector picture, fitted into 1,083 points of width as
// the gallery window once showed it.
const QSizeF kIllustrationWindow(1131, 700);
const QString kIllustration = QStringLiteral("kivo/kivo_through_walls");

struct IllustrationFixture {
    explicit IllustrationFixture(const benchmark::State& state)
        : scale(double(state.range(0))),
          renderer([&state] {
              Renderer::Options options;
              options.imagesAtDrawnSize = state.range(1) == 1;
              return options;
          }()),
          canvas((kIllustrationWindow * scale).toSize(), QImage::Format_ARGB32_Premultiplied) {
        canvas.setDevicePixelRatio(scale);
        ImageCatalog& catalog = ImageCatalog::shared();
        catalog.clear();
        if (const auto resources = locations::resourcesDirectory()) {
            catalog.addSearchDirectory(*resources + QStringLiteral("/icons"));
        }
    }
    // A window that has never painted: its elements keep nothing yet.
    std::unique_ptr<ViewGraph> freshWindow() const {
        auto graph = std::make_unique<ViewGraph>([] {
            return Image(kIllustration)
                .resizable()
                .scaledToFit()
                .frame({.width = 1083})
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        });
        graph->setWindowSize(kIllustrationWindow);
        graph->update();
        return graph;
    }
    void paint(const ViewGraph& graph) {
        QPainter painter(&canvas);
        renderer.drawGraph(painter, graph);
    }
    void report(benchmark::State& state) const {
        state.counters["raster_MB"] = double(ImageCatalog::shared().renderingBytes()) / (1024 * 1024);
        // What the former size, a sixteenth of the width per point, would have cost at this scale.
        const QSizeF former = ImageCatalog::shared().naturalSize(kIllustration).value_or(QSizeF()) * scale * (1083 / 16.0);
        state.counters["former_raster_MB"] = former.width() * former.height() * 4 / (1024 * 1024);
    }
    ManualRunLoop loop;
    double scale;
    Renderer renderer;
    QImage canvas;
};

void BM_IllustrationFirstPaint(benchmark::State& state) {
    IllustrationFixture f(state);
    for (auto _ : state) {
        state.PauseTiming();
        ImageCatalog::shared().dropRenderings();
        const auto graph = f.freshWindow();
        state.ResumeTiming();
        f.paint(*graph);
    }
    if (ImageCatalog::shared().renderingBytes() == 0) {
        state.SkipWithError("the illustration was not found among the application's pictures");
    }
    f.report(state);
}

void BM_IllustrationRepaint(benchmark::State& state) {
    IllustrationFixture f(state);
    const auto graph = f.freshWindow();
    f.paint(*graph);
    for (auto _ : state) {
        f.paint(*graph);
    }
    f.report(state);
}

void listKinds(benchmark::internal::Benchmark* b) {
    b->ArgName("list")
        ->Arg(int(ListKind::Former))
        ->Arg(int(ListKind::Lazy))
        ->Arg(int(ListKind::Eager))
        ->Unit(benchmark::kMillisecond);
}
void modes(benchmark::internal::Benchmark* b) {
    b->ArgName("incremental")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
// The former size at twice the resolution would render 43,300 × 24,400 pixels (4 GB) for each first paint: the
// baseline runs at 1× only, and every run reports that figure as a counter.
void illustrationModes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"scale", "drawn_size"})->Args({1, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ListMount)->Apply(listKinds);
BENCHMARK(BM_ListSwitch)->Apply(listKinds);
BENCHMARK(BM_ListKeystroke)->Apply(listKinds);
BENCHMARK(BM_ListWheel)->Apply(listKinds);
BENCHMARK(BM_ListPaint2x)->Apply(listKinds);
BENCHMARK(BM_ShadowedCardsPaint2x)->Apply(modes);
BENCHMARK(BM_ShadowBlur2x)->Apply(modes);
BENCHMARK(BM_OutlinesAndChartPaint2x)->Apply(modes);
BENCHMARK(BM_GalleryPrimitivesPaint2x)->Apply(modes);
BENCHMARK(BM_IllustrationFirstPaint)->Apply(illustrationModes);
BENCHMARK(BM_IllustrationRepaint)->Apply(illustrationModes);

}  // namespace
}  // namespace plumloft::viewkit

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    plumloft::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
