// The main window of a heavy user, 50 groups of 20 websites each, shown at twice the resolution: each single
// interaction (a sidebar page switch, a keystroke in a group's field, a switch, a wheel notch, a sheet opened) up to
// and including the window's paint. Measured the way viewkit does it now (only the damaged part painted again, over
// the picture kept from the last paint, as the Qt host does) and, as the baseline in the same run, the way it did
// before (the whole window rebuilt and measured, every element painted, every text shaped again). The ratios are
// printed at the end; one frame at 120 Hz is 8.3 ms. An animation's frame is measured the same way against painting the
// whole window, as every frame of a running animation once was.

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
#include "viewkit/damage_tracker.h"
#include "viewkit/renderer.h"

namespace plumloft {
namespace {

constexpr int kGroups = 50;
constexpr int kSitesPerGroup = 20;
constexpr double kScale = 2;

// The window as the application wires it, with the group page the sidebar opens.
class HeavyWindow : public testing::MainWindowFixture {
public:
    explicit HeavyWindow(bool former, bool animated = false) : former_(former), renderer_(options(former && !animated)) {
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
        host().graph().setWholeWindowUpdatesForTesting(former && !animated);
        if (animated) {
            // Animated changes play over virtual time, as in the application; the former way of painting one of their
            // frames is the whole window, from the same renderer.
            host().setAnimationsEnabled(true);
            animator_ = host().animator();
            renderer_ = viewkit::Renderer(animatedOptions(animator_));
            wholeFrames_ = former;
            former_ = false;
        }
        host().advance(1);
        canvas_ = QImage((host().graph().windowSize() * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
        canvas_.setDevicePixelRatio(kScale);
        paint();
    }
    viewkit::testing::HeadlessHost& host() { return host_ ? *host_ : mountRoot(); }
    void paint() {
        QPainter painter(&canvas_);
        if (former_) {
            renderer_.drawGraph(painter, host().graph());
            return;
        }
        std::optional<viewkit::Animator::PresentedFrames> presented;
        if (animator_) {
            presented.emplace(*animator_);
        }
        const viewkit::Damage damage = damage_.track(host().graph(), animator_);
        if (wholeFrames_ && animator_->hasRunningAnimations()) {
            renderer_.drawGraph(painter, host().graph());
            painted_ = 1;
            return;
        }
        painted_ = 0;
        const QSizeF window = host().graph().windowSize();
        for (const QRectF& r : damage.rects) {
            painted_ += r.width() * r.height() / (window.width() * window.height());
        }
        painted_ = damage.everything ? 1 : std::min(1.0, painted_);
        for (const QRect& pixels : damage.deviceRects(kScale, QRectF(QPointF(0, 0), host().graph().windowSize()))) {
            painter.save();
            viewkit::clipToDevicePixels(painter, pixels);
            renderer_.drawGraph(painter, host().graph());
            painter.restore();
        }
    }
    // The sidebar's row of `group` tapped: its page shows.
    bool openGroupPage(const QString& group) {
        host().tap(host().findLabel(group).frame().center());
        paint();
        return bool(host().find(viewkit::testing::Query::component<GroupEditorView>()));
    }
    size_t elements() {
        size_t n = 0;
        host().graph().forEachElement([&](viewkit::Element&, const viewkit::Layer&) { ++n; });
        return n;
    }
    // The share of the window the last paint painted again, when it painted an animation's frame.
    double painted() const { return painted_; }
    void TestBody() override {}

private:
    static viewkit::Renderer::Options options(bool former) {
        viewkit::Renderer::Options o;
        o.cacheRasters = !former;
        o.cullOutsideClip = !former;
        o.cacheShapedText = !former;
        o.keepShapeRasters = !former;
        return o;
    }
    static viewkit::Renderer::Options animatedOptions(const viewkit::Animator* animator) {
        viewkit::Renderer::Options o;
        o.animator = animator;
        return o;
    }
    bool former_;
    bool wholeFrames_ = false;
    double painted_ = 1;
    const viewkit::Animator* animator_ = nullptr;
    viewkit::Renderer renderer_;
    viewkit::DamageTracker damage_;
    QImage canvas_;
};

bool formerOf(const benchmark::State& state) {
    return state.range(0) == 0;
}

// Each iteration taps `at`, which opens a sheet, and paints; the sheet is closed untimed.
void timeSheetOpening(benchmark::State& state, HeavyWindow& w, QPointF at) {
    for (auto _ : state) {
        w.host().tap(at);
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

// From one group's page to another's through the sidebar, and back on the next iteration.
void BM_SidebarPageSwitch(benchmark::State& state) {
    HeavyWindow w(formerOf(state));
    const QPointF first = w.host().findLabel(QStringLiteral("Group 1")).frame().center();
    const QPointF second = w.host().findLabel(QStringLiteral("Group 2")).frame().center();
    if (!w.openGroupPage(QStringLiteral("Group 1"))) {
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
    timeSheetOpening(state, w, add);
}

// One character typed in the "Website" field of a group's page, then taken back on the next keystroke.
void BM_GroupPageKeystroke(benchmark::State& state) {
    HeavyWindow w(formerOf(state));
    if (!w.openGroupPage(QStringLiteral("Group 1")) || !w.host().findLabel(QStringLiteral("Website")).focus()) {
        state.SkipWithError("no website field to type in");
        return;
    }
    w.paint();
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            w.host().pressKey(viewkit::Key::Backspace);
        } else {
            w.host().typeText(QStringLiteral("a"));
        }
        typed = !typed;
        w.paint();
    }
}

// A group's page switched between its block list and its allow list, and back on the next iteration: the group is
// saved, and the page's texts and the sidebar's row follow.
void BM_GroupListModeSwitch(benchmark::State& state) {
    HeavyWindow w(formerOf(state));
    if (!w.openGroupPage(QStringLiteral("Group 1"))) {
        state.SkipWithError("the sidebar did not open the group's page");
        return;
    }
    const QPointF allow = w.host().findText(QStringLiteral("Allow list")).frame().center();
    const QPointF block = w.host().findText(QStringLiteral("Block list")).frame().center();
    bool allowed = false;
    for (auto _ : state) {
        w.host().tap(allowed ? block : allow);
        allowed = !allowed;
        w.paint();
    }
    if (w.host().exists(viewkit::testing::Query::textContaining(QStringLiteral("except those marked Allow"))) == allowed) {
        state.counters["elements"] = double(w.elements());
    } else {
        state.SkipWithError("the switch did not change the group's mode");
    }
}

// One notch of the wheel down the websites page, the window's longest list (every group's card), back to the top
// at its end.
void BM_WebsitesPageWheel(benchmark::State& state) {
    HeavyWindow w(formerOf(state));
    const QPointF at = w.host().findText(QStringLiteral("Group 1")).frame().center();
    viewkit::Element* scroll = nullptr;
    w.host().graph().forEachElement([&](viewkit::Element& e, const viewkit::Layer&) {
        if (e.kind() == viewkit::NodeKind::ScrollView && e.frame.contains(at)) {
            scroll = &e;
        }
    });
    if (!scroll) {
        state.SkipWithError("no list under the first group");
        return;
    }
    for (auto _ : state) {
        const double before = scroll->scrollOffset.y();
        w.host().scroll(at, QPointF(0, 40));
        if (scroll->scrollOffset.y() == before) {
            w.host().scroll(at, QPointF(0, -1e9));
        }
        w.paint();
    }
    state.counters["elements"] = double(w.elements());
}

// A group's "Daily limit" sheet opened from its page; it is closed untimed.
void BM_GroupSheetOpen(benchmark::State& state) {
    HeavyWindow w(formerOf(state));
    if (!w.openGroupPage(QStringLiteral("Group 1"))) {
        state.SkipWithError("the sidebar did not open the group's page");
        return;
    }
    w.host().scroll(w.host().findText(QStringLiteral("20 websites")).frame().center(), QPointF(0, 2000));
    w.paint();
    const QPointF row = w.host().findText(QStringLiteral("Daily limit")).frame().center();
    timeSheetOpening(state, w, row);
}

// One frame of the switch of the Quick Disable drawer, over the websites page, sliding its knob: the frame's damage
// found and painted. The switch is turned over again, untimed, once its knob has arrived.
void BM_SwitchKnobFrame(benchmark::State& state) {
    HeavyWindow w(formerOf(state), true);
    w.host().tap(w.host().findId(QStringLiteral("quickDisable.tile")).frame().center());
    w.host().advance(1);
    w.paint();
    const auto toggle = w.host().findText(QStringLiteral("Lock Quick Disable button"));
    if (w.host().sheetCount() != 1 || !toggle) {
        state.SkipWithError("the Quick Disable drawer did not open");
        return;
    }
    const viewkit::Animator& animator = *w.host().animator();
    // The switch is the button to the right of the row's title.
    const QRectF row = toggle.frame();
    viewkit::Element* switchView = nullptr;
    w.host().graph().forEachElement([&](viewkit::Element& e, const viewkit::Layer&) {
        if (e.kind() == viewkit::NodeKind::Button && e.frame.top() <= row.center().y() && e.frame.bottom() >= row.center().y() &&
            e.frame.left() > row.right()) {
            switchView = &e;
        }
    });
    if (!switchView) {
        state.SkipWithError("no switch beside the row");
        return;
    }
    const QPointF at = switchView->frame.center();
    for (auto _ : state) {
        if (!animator.hasRunningAnimations()) {
            state.PauseTiming();
            w.host().tap(at);
            w.paint();
            state.ResumeTiming();
        }
        w.host().advance(viewkit::Animator::kFrameInterval);
        w.paint();
    }
    state.counters["elements"] = double(w.elements());
    state.counters["painted"] = w.painted();
}

void modes(benchmark::internal::Benchmark* b) {
    b->ArgName("incremental")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SidebarPageSwitch)->Apply(modes);
BENCHMARK(BM_AddWebsitesSheetOpen)->Apply(modes);
BENCHMARK(BM_GroupPageKeystroke)->Apply(modes);
BENCHMARK(BM_GroupListModeSwitch)->Apply(modes);
BENCHMARK(BM_WebsitesPageWheel)->Apply(modes);
BENCHMARK(BM_GroupSheetOpen)->Apply(modes);
BENCHMARK(BM_SwitchKnobFrame)->Apply(modes);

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
