// The main window of a heavy user, 50 groups of 20 websites each: the work after switching the sidebar's page
// from one group to another and after opening the "Add websites" sheet, up to and including the window's paint.
// Measured the way viewkit does it now and, as the baseline in the same run, the way it did before (the whole
// window rebuilt and measured, every element painted, every text shaped again). The ratios are printed at the end.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cstdio>
#include <iostream>
#include <thread>

#include "PlumLoft/group-editor/group_editor_model.h"
#include "PlumLoft/group-editor/group_editor_view.h"
#include "PlumLoft/main-window/testing/main_window_fixture.h"
#include "bench/ratio_reporter.h"
#include "viewkit/renderer.h"

namespace plumloft {
namespace {

constexpr int kGroups = 50;
constexpr int kSitesPerGroup = 20;

// The window as the application wires it, with the group page the sidebar opens.
class HeavyWindow : public testing::MainWindowFixture {
public:
    explicit HeavyWindow(bool former) : renderer_(options(former)) {
        std::vector<RizovOdurivInstance> groups;
        for (int g = 0; g < kGroups; ++g) {
            std::vector<QString> sites;
            for (int s = 0; s < kSitesPerGroup; ++s) {
                sites.push_back(QStringLiteral("site-%1-%2.example").arg(g).arg(s));
            }
            groups.push_back(groupWithSites(std::move(sites), QStringLiteral("Group %1").arg(g + 1)));
        }
        startWindow(groups);
        sharedDefaults().setBool(QStringLiteral("onboardingSettings"), true);
        shell_->groupEditor = [this](const QUuid& groupId, std::function<void()> onBack) {
            GroupEditorServices editor;
            editor.engine = engine_.get();
            editor.settings = settings_.get();
            editor.gate = gate_.get();
            return viewkit::Make<GroupEditorView>(std::move(editor), groupId, std::move(onBack));
        };
        host().graph().setWholeWindowUpdatesForTesting(former);
        host().advance(1);
        canvas_ = QImage(host().graph().windowSize().toSize(), QImage::Format_ARGB32_Premultiplied);
        paint();
    }
    viewkit::testing::HeadlessHost& host() { return host_ ? *host_ : mountRoot(); }
    void paint() {
        QPainter painter(&canvas_);
        renderer_.drawGraph(painter, host().graph());
    }
    size_t elements() {
        size_t n = 0;
        host().graph().forEachElement([&](viewkit::Element&, const viewkit::Layer&) { ++n; });
        return n;
    }
    void TestBody() override {}

private:
    static viewkit::Renderer::Options options(bool former) {
        viewkit::Renderer::Options o;
        o.cacheRasters = !former;
        o.cullOutsideClip = !former;
        o.cacheShapedText = !former;
        return o;
    }
    viewkit::Renderer renderer_;
    QImage canvas_;
};

bool formerOf(const benchmark::State& state) {
    return state.range(0) == 0;
}

// From one group's page to another's through the sidebar, and back on the next iteration.
void BM_SidebarPageSwitch(benchmark::State& state) {
    HeavyWindow w(formerOf(state));
    const QPointF first = w.host().findLabel(QStringLiteral("Group 1")).frame().center();
    const QPointF second = w.host().findLabel(QStringLiteral("Group 2")).frame().center();
    w.host().tap(first);
    w.paint();
    if (!w.host().find(viewkit::testing::Query::component<GroupEditorView>())) {
        state.SkipWithError("the sidebar did not open the group's page");
        return;
    }
    bool atFirst = true;
    for (auto _ : state) {
        w.host().tap(atFirst ? second : first);
        atFirst = !atFirst;
        w.paint();
    }
    state.counters["elements"] = double(w.elements());
}

// The websites page's "Add websites" sheet, which lists every group, opened; it is closed untimed.
void BM_AddWebsitesSheetOpen(benchmark::State& state) {
    HeavyWindow w(formerOf(state));
    const QPointF add = w.host().findLabel(QStringLiteral("Add websites")).frame().center();
    for (auto _ : state) {
        w.host().tap(add);
        w.paint();
        state.PauseTiming();
        if (w.host().sheetCount() != 1) {
            state.SkipWithError("the sheet did not open");
            break;
        }
        w.host().pressKey(viewkit::Key::Escape);
        w.host().advance(1);
        w.paint();
        state.ResumeTiming();
    }
    state.counters["elements"] = double(w.elements());
}

void modes(benchmark::internal::Benchmark* b) {
    b->ArgName("incremental")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SidebarPageSwitch)->Apply(modes);
BENCHMARK(BM_AddWebsitesSheetOpen)->Apply(modes);

}  // namespace
}  // namespace plumloft

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    // The application's log echoes to standard output: it goes nowhere, and the report to standard error.
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    plumloft::bench::RatioReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
