// The main window repainted only where it changed, as the Qt host repaints it: after every interaction, the picture
// painted over the last one within the damage alone must equal the window painted whole, pixel for pixel, at 1x and
// 2x. A damage too small leaves stale pixels behind, which this comparison finds.

#include <gtest/gtest.h>

#include <QPainter>

#include "PlumLoft/main-window/testing/main_window_fixture.h"
#include "viewkit/damage_tracker.h"
#include "viewkit/renderer.h"

namespace plumloft {
namespace {

using viewkit::Key;
using viewkit::testing::HeadlessHost;

// A window picture kept across paints, painted again only within the damage.
struct KeptCanvas {
    KeptCanvas(double scale, const viewkit::Animator* animator) : scale(scale), renderer(options(animator)) {}
    static viewkit::Renderer::Options options(const viewkit::Animator* animator) {
        viewkit::Renderer::Options o;
        o.animator = animator;
        // Pictures kept of outlines may differ from outlines drawn by a shade at their antialiased edges: here both
        // pictures draw them, so that only what the damage leaves out can differ.
        o.keepShapeRasters = false;
        return o;
    }
    double scale;
    viewkit::Renderer renderer;
    viewkit::DamageTracker tracker;
    QImage image;
};

// One step of a session: what the user does, and whether it should leave most of the window as it was.
struct Interaction {
    const char* name;
    std::function<void(HeadlessHost&)> act;
    bool partial;
};

class MainWindowDamageTest : public testing::MainWindowFixture {
protected:
    void startWithGroups(int count) {
        std::vector<RizovOdurivInstance> groups;
        for (int g = 0; g < count; ++g) {
            groups.push_back(groupWithSites({QStringLiteral("a%1.example").arg(g), QStringLiteral("b%1.example").arg(g)},
                                            QStringLiteral("Group %1").arg(g + 1)));
        }
        startWindow(groups);
        sharedDefaults().setBool(QStringLiteral("onboardingSettings"), true);
    }

    // Mounts the window; `animated`: changes play over virtual time and paints show them midway.
    HeadlessHost& open(bool animated) {
        auto& host = mountRoot();
        host.setAnimationsEnabled(animated);
        host.advance(1);
        for (const double scale : {1.0, 2.0}) {
            canvases_.push_back(std::make_unique<KeptCanvas>(scale, host.animator()));
        }
        checkPaints(QStringLiteral("first paint"), false);
        return host;
    }

    // Paints every canvas within its damage and compares it with a whole paint. `partial`: the change is expected
    // to damage part of the window only.
    void checkPaints(const QString& step, bool partial) {
        SCOPED_TRACE(step.toStdString());
        const viewkit::ViewGraph& graph = host_->graph();
        for (auto& canvas : canvases_) {
            SCOPED_TRACE(canvas->scale);
            std::optional<viewkit::Animator::PresentedFrames> presented;
            if (host_->animator()) {
                presented.emplace(*host_->animator());
            }
            const QSize pixels = (graph.windowSize() * canvas->scale).toSize();
            if (canvas->image.size() != pixels) {
                canvas->image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
                canvas->image.setDevicePixelRatio(canvas->scale);
                canvas->image.fill(Qt::transparent);
            }
            const viewkit::Damage damage = canvas->tracker.track(graph, host_->animator());
            if (partial) {
                EXPECT_FALSE(damage.everything) << "a change this small leaves most of the window as it was";
            }
            {
                QPainter painter(&canvas->image);
                for (const QRect& r : damage.deviceRects(canvas->scale, QRectF(QPointF(0, 0), graph.windowSize()))) {
                    painter.save();
                    viewkit::clipToDevicePixels(painter, r);
                    canvas->renderer.drawGraph(painter, graph);
                    painter.restore();
                }
            }
            QImage whole(pixels, QImage::Format_ARGB32_Premultiplied);
            whole.setDevicePixelRatio(canvas->scale);
            whole.fill(Qt::transparent);
            {
                QPainter painter(&whole);
                viewkit::Renderer(KeptCanvas::options(host_->animator())).drawGraph(painter, graph);
            }
            expectSamePixels(canvas->image, whole);
        }
    }

    void run(const std::vector<Interaction>& steps) {
        for (const auto& step : steps) {
            step.act(*host_);
            checkPaints(QString::fromLatin1(step.name), step.partial);
            if (HasFatalFailure()) {
                return;
            }
        }
    }

    static void expectSamePixels(const QImage& kept, const QImage& whole) {
        ASSERT_EQ(kept.size(), whole.size());
        QRect stale;
        int count = 0;
        for (int y = 0; y < whole.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(kept.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
            for (int x = 0; x < whole.width(); ++x) {
                if (a[x] != b[x]) {
                    ++count;
                    stale |= QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_EQ(count, 0) << "stale pixels within (" << stale.x() << ", " << stale.y() << ") " << stale.width() << "x"
                            << stale.height() << " device pixels";
    }

    std::vector<std::unique_ptr<KeptCanvas>> canvases_;
};

TEST_F(MainWindowDamageTest, WebsitesPageInteractionsRepaintOnlyWhatChanged) {
    startWithGroups(12);
    open(false);
    const std::vector<Interaction> steps = {
        {"pointer over a sidebar row",
         [](HeadlessHost& h) { h.moveMouse(h.findLabel(QStringLiteral("Group 2")).frame().center()); }, true},
        {"pointer to the next row", [](HeadlessHost& h) { h.moveMouse(h.findLabel(QStringLiteral("Group 3")).frame().center()); },
         true},
        {"pointer out of the window", [](HeadlessHost& h) { h.exitMouse(); }, true},
        {"wheel notch down the cards",
         [](HeadlessHost& h) { h.scroll(h.findText(QStringLiteral("Lock settings")).frame().center(), QPointF(0, 40)); }, true},
        {"wheel a fraction of a point",
         [](HeadlessHost& h) { h.scroll(h.findText(QStringLiteral("Lock settings")).frame().center(), QPointF(0, 13.37)); },
         true},
        {"wheel down the sidebar",
         [](HeadlessHost& h) { h.scroll(h.findLabel(QStringLiteral("Group 3")).frame().center(), QPointF(0, 25.5)); }, true},
        {"Add websites sheet opened",
         [](HeadlessHost& h) {
             h.findLabel(QStringLiteral("Add websites")).tap();
             h.advance(0);
         },
         true},
        {"wheel inside the sheet",
         [](HeadlessHost& h) { h.scroll(h.findLabel(QStringLiteral("Group 2")).frame().center(), QPointF(0, 57.25)); }, true},
        {"pointer over a sheet row",
         [](HeadlessHost& h) { h.moveMouse(h.findLabel(QStringLiteral("Group 4")).frame().center()); }, true},
        {"sheet closed",
         [](HeadlessHost& h) {
             h.pressKey(Key::Escape);
             h.advance(0);
         },
         true},
        {"sidebar hidden, the page moving over",
         [](HeadlessHost& h) { h.pressShortcut(QStringLiteral("s"), viewkit::modifiers::command | viewkit::modifiers::control); },
         false},
        {"sidebar shown again", [](HeadlessHost& h) { h.findLabel(QStringLiteral("Show sidebar")).tap(); }, false},
    };
    run(steps);
}

// A group's page, as the editor's is built: all new views for each group, drawing alike but for the group's name, whose
// digit keeps its width from one group to the next.
TEST_F(MainWindowDamageTest, GroupPagesOpenedFromTheSidebarRepaintWhatTheyDrawOtherwise) {
    startWithGroups(6);
    shell_->groupEditor = [this](const QUuid& id, std::function<void()> onBack) {
        QString name;
        for (const RizovOdurivInstance& group : engine_->rizovOdurivInstances.get()) {
            name = group.id == id ? group.groupName : name;
        }
        return viewkit::VStack(viewkit::HorizontalAlignment::leading(), 12,
                               {viewkit::Button(QStringLiteral("Back"), std::move(onBack)), viewkit::Text(name),
                                viewkit::Text(QStringLiteral("Websites marked Block are blocked."))
                                    .padding(16)
                                    .background(viewkit::RoundedRectangle(16).fill(DSColor::bgSecondary()))});
    };
    open(false);
    const std::vector<Interaction> steps = {
        {"a group's page", [](HeadlessHost& h) { h.findLabel(QStringLiteral("Group 2")).tap(); }, true},
        {"the next group's page", [](HeadlessHost& h) { h.findLabel(QStringLiteral("Group 3")).tap(); }, true},
        {"the first group's page", [](HeadlessHost& h) { h.findLabel(QStringLiteral("Group 1")).tap(); }, true},
        {"back to the websites page", [](HeadlessHost& h) { h.findLabel(QStringLiteral("Websites")).tap(); }, false},
    };
    run(steps);
}

TEST_F(MainWindowDamageTest, GroupListGrowingAndShrinkingRepaintsTheRowsThatMoved) {
    startWithGroups(4);
    open(false);
    const std::vector<Interaction> steps = {
        {"a group added",
         [this](HeadlessHost& h) {
             engine_->addGroup();
             h.advance(0);
         },
         true},
        {"the first group removed",
         [this](HeadlessHost& h) {
             engine_->removeGroup(0);
             h.advance(0);
         },
         true},
        {"the last group removed",
         [this](HeadlessHost& h) {
             engine_->removeGroup(engine_->rizovOdurivInstances->size() - 1);
             h.advance(0);
         },
         true},
    };
    run(steps);
}

TEST_F(MainWindowDamageTest, TypingInTheFirstRunFieldRepaintsTheFieldAndTheSitesItAdds) {
    startWindow();
    auto& host = open(false);
    ASSERT_TRUE(host.findText(QStringLiteral("Pick websites to limit")));
    const std::vector<Interaction> steps = {
        {"a site picked", [](HeadlessHost& h) { h.findText(QStringLiteral("reddit.com")).tap(); }, true},
        {"field focused", [](HeadlessHost& h) { h.findLabel(QStringLiteral("Another website")).focus(); }, true},
        {"a character typed", [](HeadlessHost& h) { h.typeText(QStringLiteral("f")); }, true},
        {"the rest typed", [](HeadlessHost& h) { h.typeText(QStringLiteral("ocus.examplex")); }, true},
        {"one taken back", [](HeadlessHost& h) { h.pressKey(Key::Backspace); }, true},
        {"the site added to the list", [](HeadlessHost& h) { h.pressKey(Key::Return); }, true},
        {"the site picked off again", [](HeadlessHost& h) { h.findText(QStringLiteral("focus.example")).tap(); }, true},
        {"another site picked off", [](HeadlessHost& h) { h.findText(QStringLiteral("reddit.com")).tap(); }, true},
    };
    run(steps);
}

TEST_F(MainWindowDamageTest, AnimationsMidwayMatchTheWholePicture) {
    startWithGroups(6);
    open(true);
    // Groups added and removed the way an animated change makes them: rows and cards move over a third of a second.
    const auto animated = [](std::function<void()> change) {
        return [change](HeadlessHost& h) {
            viewkit::withAnimation(viewkit::Animation::easeInOut(0.3), change);
            h.update();
        };
    };
    const std::vector<Interaction> steps = {
        {"the first group removed", animated([this] { engine_->removeGroup(0); }), false},
        {"a twentieth of a second in", [](HeadlessHost& h) { h.advance(0.05); }, false},
        {"midway", [](HeadlessHost& h) { h.advance(0.1); }, false},
        {"the pointer moved while the rows slide",
         [](HeadlessHost& h) { h.moveMouse(h.findLabel(QStringLiteral("Group 3")).frame().center()); }, false},
        {"at its end", [](HeadlessHost& h) { h.advance(1); }, false},
        {"the pointer on the next row once nothing moves",
         [](HeadlessHost& h) { h.moveMouse(h.findLabel(QStringLiteral("Group 4")).frame().center()); }, true},
        {"a group added", animated([this] { engine_->addGroup(); }), false},
        {"a moment in", [](HeadlessHost& h) { h.advance(0.12); }, false},
        {"added", [](HeadlessHost& h) { h.advance(1); }, false},
    };
    run(steps);
}

TEST_F(MainWindowDamageTest, EveryFrameOfAnAnimationRepaintsOnlyWhatItDraws) {
    startWithGroups(6);
    auto& host = open(true);
    const auto animated = [](std::function<void()> change) {
        return [change] { viewkit::withAnimation(viewkit::Animation::easeInOut(0.3), change); };
    };
    // The switch of the Quick Disable drawer's lock row: the button beside the row's title.
    const auto tapLockSwitch = [&host] {
        const QRectF row = host.findText(QStringLiteral("Lock Quick Disable button")).frame();
        std::optional<QPointF> at;
        host.graph().forEachElement([&](viewkit::Element& e, const viewkit::Layer&) {
            if (e.kind() == viewkit::NodeKind::Button && e.frame.left() > row.right() && e.frame.top() <= row.center().y() &&
                e.frame.bottom() >= row.center().y()) {
                at = e.frame.center();
            }
        });
        ASSERT_TRUE(at) << "no switch beside the lock row";
        host.tap(*at);
    };
    struct Run {
        const char* name;
        std::function<void()> start;
        // Made at that frame of the run, while the animation is under way.
        int midwayFrame;
        std::function<void()> midway;
        // A sheet comes or goes: the window behind it is dimmed or lit again, all of it, at the run's first frame.
        bool dims = false;
    };
    const Run runs[] = {
        {"the first group removed", animated([this] { engine_->removeGroup(0); }), -1, {}},
        {"a group added", animated([this] { engine_->addGroup(); }), -1, {}},
        {"a group added while another goes", animated([this] { engine_->removeGroup(1); }), 5,
         animated([this] { engine_->addGroup(); })},
        {"a group removed at once while the rows slide", animated([this] { engine_->addGroup(); }), 4,
         [this] { engine_->removeGroup(0); }},
        {"the Quick Disable drawer opened",
         [&host] { host.tap(host.findId(QStringLiteral("quickDisable.tile")).frame().center()); },
         -1,
         {},
         true},
        {"its switch turned on, a row coming in below it", tapLockSwitch, -1, {}},
        {"its switch turned off and on again midway", tapLockSwitch, 5, tapLockSwitch},
        {"the drawer closed", [&host] { host.pressKey(Key::Escape); }, -1, {}, true},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        r.start();
        host.update();
        bool settled = false;
        for (int frame = 0; frame < 120 && !settled; ++frame) {
            if (frame == r.midwayFrame) {
                r.midway();
                host.update();
            }
            settled = !host.animator()->hasRunningAnimations();
            // No frame of an animation needs the whole window painted again, but for the dimming a sheet brings.
            checkPaints(QStringLiteral("frame %1").arg(frame), !(r.dims && frame == 0));
            if (HasFatalFailure()) {
                return;
            }
            host.advance(viewkit::Animator::kFrameInterval);
        }
        EXPECT_TRUE(settled);
    }
}

}  // namespace
}  // namespace plumloft
