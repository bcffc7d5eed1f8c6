#include "viewkit/qt/surface_accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>

#include "platform/foundation/manual_run_loop.h"
#include "viewkit/controls.h"
#include "viewkit/qt/graph_surface.h"
#include "viewkit/qt/host_test_support.h"
#include "viewkit/qt/host_window.h"

namespace plumloft::viewkit::qt {
namespace {

struct Panel : Component {
    View body() override {
        return VStack({
                          Text(QStringLiteral("Break")).accessibilityAddTraits(traits::header),
                          Button(QStringLiteral("Start"), [this] { starts.set(starts.get() + 1); }),
                          Button(QStringLiteral("Stop"), [] {}).disabled(true),
                          Toggle(QStringLiteral("Strict"), strict.binding()),
                          If(strict.get(), Text(QStringLiteral("No way out"))),
                          TextField(QStringLiteral("Reason"), reason.binding()),
                          Slider(minutes.binding(), 0, 60, 5),
                      })
            .padding(16)
            .frame(320, 360);
    }
    State<int> starts{this, 0};
    State<bool> strict{this, false};
    State<QString> reason{this};
    State<double> minutes{this, 15};
};

class SurfaceAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.contentSize = QSizeF(320, 360);
        window_ = std::make_unique<HostWindow>([] { return Make<Panel>(); }, options);
        window_->makeKeyAndOrderFront();
        settle();
    }
    void settle() { testsupport::settle(loop_, &window_->graph()); }
    Panel& panel() { return testsupport::component<Panel>(window_->graph()); }
    QAccessibleInterface* surface() { return QAccessible::queryAccessibleInterface(window_->surface()); }
    QAccessibleInterface* named(const QString& name) {
        QAccessibleInterface* root = surface();
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->text(QAccessible::Name) == name) {
                return root->child(i);
            }
        }
        return nullptr;
    }
    QStringList names() {
        QStringList out;
        QAccessibleInterface* root = surface();
        for (int i = 0; i < root->childCount(); ++i) {
            out << root->child(i)->text(QAccessible::Name);
        }
        return out;
    }

    ManualRunLoop loop_;
    std::unique_ptr<HostWindow> window_;
};

TEST_F(SurfaceAccessibilityTest, ViewsAreObjectsWithRolesNamesStatesAndPlaces) {
    ASSERT_NE(surface(), nullptr);
    EXPECT_EQ(names(), QStringList({"Break", "Start", "Stop", "Strict", "Reason", ""}));

    struct Expected {
        QString name;
        QAccessible::Role role;
        bool disabled;
    };
    const Expected cases[] = {
        {"Break", QAccessible::Heading, false},
        {"Start", QAccessible::Button, false},
        {"Stop", QAccessible::Button, true},
        {"Strict", QAccessible::CheckBox, false},
    };
    for (const Expected& c : cases) {
        QAccessibleInterface* iface = named(c.name);
        ASSERT_NE(iface, nullptr) << c.name.toStdString();
        EXPECT_EQ(iface->role(), c.role) << c.name.toStdString();
        EXPECT_EQ(bool(iface->state().disabled), c.disabled) << c.name.toStdString();
        EXPECT_EQ(iface->parent(), surface()) << c.name.toStdString();
        EXPECT_EQ(surface()->indexOfChild(iface), names().indexOf(c.name)) << c.name.toStdString();
    }

    // Where a view is drawn is where a screen reader points, and a point finds the view drawn there.
    QAccessibleInterface* start = named(QStringLiteral("Start"));
    const QRect place = start->rect();
    EXPECT_TRUE(window_->surface()->rect().contains(window_->surface()->mapFromGlobal(place.center())));
    EXPECT_EQ(surface()->childAt(place.center().x(), place.center().y()), start);

    // The field is the real editor, named after the field.
    QAccessibleInterface* field = surface()->child(4);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(field->object()));
    EXPECT_EQ(field->text(QAccessible::Name), QStringLiteral("Reason"));
}

TEST_F(SurfaceAccessibilityTest, ActionsDoWhatThePointerDoesAndTheTreeFollows) {
    QAccessibleInterface* start = named(QStringLiteral("Start"));
    ASSERT_TRUE(start && start->actionInterface());
    start->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(panel().starts.get(), 1);

    // A disabled button refuses.
    named(QStringLiteral("Stop"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    settle();
    EXPECT_EQ(panel().starts.get(), 1);

    QAccessibleInterface* strict = named(QStringLiteral("Strict"));
    EXPECT_FALSE(strict->state().checked);
    strict->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    settle();
    EXPECT_TRUE(panel().strict.get());
    EXPECT_TRUE(strict->state().checked) << "the same object describes the toggle after the update";
    EXPECT_EQ(named(QStringLiteral("Strict")), strict);
    EXPECT_TRUE(names().contains(QStringLiteral("No way out"))) << "a view that appeared is met";

    QAccessibleInterface* slider = surface()->child(int(names().size()) - 1);
    ASSERT_TRUE(slider && slider->valueInterface());
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_DOUBLE_EQ(slider->valueInterface()->currentValue().toDouble(), 15);
    slider->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    settle();
    EXPECT_DOUBLE_EQ(panel().minutes.get(), 20);
    slider->valueInterface()->setCurrentValue(99);
    settle();
    EXPECT_DOUBLE_EQ(panel().minutes.get(), 60) << "values are kept within the slider's range";
}

TEST_F(SurfaceAccessibilityTest, AViewThatLeftTheTreeIsNoLongerValid) {
    panel().strict.set(true);
    settle();
    QAccessibleInterface* gone = named(QStringLiteral("No way out"));
    ASSERT_NE(gone, nullptr);
    EXPECT_TRUE(gone->isValid());
    panel().strict.set(false);
    settle();
    EXPECT_FALSE(names().contains(QStringLiteral("No way out")));
    EXPECT_FALSE(gone->isValid());
    // Until the event loop deletes it, a retired object refuses to act.
    gone->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

}  // namespace
}  // namespace plumloft::viewkit::qt
