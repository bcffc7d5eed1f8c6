#include "viewkit/component.h"

#include <gtest/gtest.h>

#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;

// A counter with its own state; the title is an input from its parent.
class Counter : public Component {
public:
    explicit Counter(QString title) : title_(std::move(title)) {}
    View body() override {
        return HStack({Text(QStringLiteral("%1: %2").arg(title_).arg(*count)),
                       Button(QStringLiteral("+ %1").arg(title_), [this] { count = *count + 1; })});
    }

private:
    QString title_;
    State<int> count{this, 0};
};

// The parent decides the counters' titles, order, ids and branch.
class Board : public Component {
public:
    View body() override {
        Views rows;
        rows.push_back(Button(QStringLiteral("rename"), [this] { suffix = *suffix + QStringLiteral("!"); }));
        rows.push_back(Button(QStringLiteral("bump id"), [this] { generation = *generation + 1; }));
        rows.push_back(Button(QStringLiteral("swap"), [this] { swapped = !*swapped; }));
        rows.push_back(Button(QStringLiteral("flip"), [this] { flipped = !*flipped; }));
        rows.push_back(Make<Counter>(QStringLiteral("kept") + *suffix));
        rows.push_back(Make<Counter>(QStringLiteral("ided")).id(*generation));
        std::vector<QString> keyed = *swapped ? std::vector<QString>{QStringLiteral("y"), QStringLiteral("x")}
                                              : std::vector<QString>{QStringLiteral("x"), QStringLiteral("y")};
        rows.push_back(ForEach(
            keyed, [](const QString& k) { return k; }, [](const QString& k) { return Make<Counter>(k); }));
        rows.push_back(If(*flipped, Make<Counter>(QStringLiteral("branch")), Make<Counter>(QStringLiteral("branch"))));
        return VStack(rows);
    }

private:
    State<QString> suffix{this};
    State<int> generation{this, 0};
    State<bool> swapped{this, false};
    State<bool> flipped{this, false};
};

class StateIdentityTest : public ::testing::Test {
protected:
    HeadlessHost host{[] { return Make<Board>(); }};
    void tap(const QString& label) {
        auto node = host.findLabel(label);
        ASSERT_TRUE(node.exists()) << label.toStdString() << "\n" << host.dump().toStdString();
        node.tap();
    }
    bool shows(const QString& text) { return host.findText(text).exists(); }
};

TEST_F(StateIdentityTest, StateSurvivesRebuildsWithNewInputs) {
    tap(QStringLiteral("+ kept"));
    tap(QStringLiteral("+ kept"));
    ASSERT_TRUE(shows(QStringLiteral("kept: 2")));
    tap(QStringLiteral("rename"));
    // Same place and type: the new title arrives, the count stays.
    EXPECT_TRUE(shows(QStringLiteral("kept!: 2"))) << host.dump().toStdString();
}

TEST_F(StateIdentityTest, ChangingTheExplicitIdResetsState) {
    tap(QStringLiteral("+ ided"));
    ASSERT_TRUE(shows(QStringLiteral("ided: 1")));
    tap(QStringLiteral("rename"));
    EXPECT_TRUE(shows(QStringLiteral("ided: 1")));
    tap(QStringLiteral("bump id"));
    EXPECT_TRUE(shows(QStringLiteral("ided: 0")));
}

TEST_F(StateIdentityTest, KeyedItemsKeepTheirStateWhenReordered) {
    tap(QStringLiteral("+ y"));
    const double yBefore = host.findText(QStringLiteral("y: 1")).frame().y();
    tap(QStringLiteral("swap"));
    auto y = host.findText(QStringLiteral("y: 1"));
    ASSERT_TRUE(y.exists());
    EXPECT_TRUE(shows(QStringLiteral("x: 0")));
    EXPECT_LT(y.frame().y(), yBefore);
}

TEST_F(StateIdentityTest, SwitchingBranchesResetsState) {
    tap(QStringLiteral("+ branch"));
    ASSERT_TRUE(shows(QStringLiteral("branch: 1")));
    tap(QStringLiteral("flip"));
    EXPECT_TRUE(shows(QStringLiteral("branch: 0")));
}

struct Item {
    QString name;
};

// Shows an optional item with the lazy forms of If, which build only the branch whose condition holds.
class MaybeItem : public Component {
public:
    View body() override {
        const std::optional<Item>& it = *item;
        return VStack({If(
                           it, [](const Item& i) { return Text(QStringLiteral("Item ") + i.name); },
                           [] { return Text(QStringLiteral("No item")); }),
                       If(it.has_value(), [&] { return Make<Counter>(it->name); }), Button(QStringLiteral("toggle"), [this] {
                           item = item->has_value() ? std::nullopt : std::optional<Item>(Item{QStringLiteral("a")});
                       })});
    }

private:
    State<std::optional<Item>> item{this, std::nullopt};
};

TEST(IfTest, LazyBranchesAreBuiltOnlyWhenChosenAndSwitchingResetsTheirState) {
    HeadlessHost host([] { return Make<MaybeItem>(); });
    EXPECT_TRUE(host.findText(QStringLiteral("No item")).exists());
    EXPECT_FALSE(host.findLabel(QStringLiteral("+ a")).exists());
    host.findLabel(QStringLiteral("toggle")).tap();
    EXPECT_TRUE(host.findText(QStringLiteral("Item a")).exists());
    host.findLabel(QStringLiteral("+ a")).tap();
    EXPECT_TRUE(host.findText(QStringLiteral("a: 1")).exists());
    host.findLabel(QStringLiteral("toggle")).tap();
    host.findLabel(QStringLiteral("toggle")).tap();
    EXPECT_TRUE(host.findText(QStringLiteral("a: 0")).exists()) << "the branch came back fresh";
}

TEST(BindingTest, DerivedAndGuardedBindingsWriteThroughToTheSource) {
    int source = 3;
    Binding<int> base([&] { return source; }, [&](int v) { source = v; });

    Binding<bool> isEven = base.map<bool>([](const int& v) { return v % 2 == 0; },
                                          [](int& v, const bool& even) {
                                              if (even != (v % 2 == 0)) {
                                                  v += 1;
                                              }
                                          });
    EXPECT_FALSE(isEven.get());
    isEven.set(true);
    EXPECT_EQ(source, 4);

    Binding<int> positive = base.guarded([](const int& v) { return v > 0; });
    positive.set(-5);
    EXPECT_EQ(source, 4);
    positive.set(9);
    EXPECT_EQ(source, 9);

    std::vector<int> seen;
    base.onSet([&](const int& v) { seen.push_back(v); }).set(11);
    EXPECT_EQ(source, 11);
    EXPECT_EQ(seen, std::vector<int>{11});

    std::optional<QString> item = QStringLiteral("a");
    Binding<std::optional<QString>> itemBinding([&] { return item; }, [&](std::optional<QString> v) { item = v; });
    auto present = isPresent(itemBinding);
    EXPECT_TRUE(present.get());
    present.set(true);
    EXPECT_TRUE(item.has_value());
    present.set(false);
    EXPECT_FALSE(item.has_value());
}

// Edits its parent's state through a binding.
class Editor : public Component {
public:
    explicit Editor(Binding<QString> text) : text_(std::move(text)) {}
    View body() override { return TextField(QStringLiteral("Name"), text_); }

private:
    Binding<QString> text_;
};

class Form : public Component {
public:
    View body() override { return VStack({Make<Editor>(name.binding()), Text(QStringLiteral("Hello, %1").arg(*name))}); }

private:
    State<QString> name{this};
};

TEST(BindingTest, AChildWritesItsParentsStateThroughABinding) {
    HeadlessHost host([] { return Make<Form>(); });
    host.find(testing::Query::label(QStringLiteral("Name"))).typeText(QStringLiteral("Ada"));
    EXPECT_TRUE(host.findText(QStringLiteral("Hello, Ada")).exists()) << host.dump().toStdString();
    host.pressKey(Key::Backspace);
    EXPECT_TRUE(host.findText(QStringLiteral("Hello, Ad")).exists());
}

// ---- environment and observed objects ----------------------------------------------------------------------

struct AccentKey {
    using Value = QString;
    static Value defaultValue() { return QStringLiteral("none"); }
};

class Model : public ObservableObject {
public:
    Published<int> value{this, 0};
};

class Shows : public Component {
public:
    explicit Shows(QString prefix) : prefix_(std::move(prefix)) {}
    View body() override {
        return Text(QStringLiteral("%1 accent=%2 model=%3 enabled=%4")
                        .arg(prefix_, environment().get<AccentKey>())
                        .arg(model->value.get())
                        .arg(environment().isEnabled ? 1 : 0));
    }

private:
    QString prefix_;
    EnvironmentObject<Model> model{this};
};

class Presenter : public Component {
public:
    View body() override {
        return VStack({Make<Shows>(QStringLiteral("window")), Button(QStringLiteral("open"), [this] { showing = true; })})
            .sheet(showing.binding(), [] { return VStack({Make<Shows>(QStringLiteral("sheet"))}); });
    }

private:
    State<bool> showing{this, false};
};

TEST(EnvironmentTest, ValuesAndObjectsReachIntoSheetsAndChangesRebuild) {
    auto model = std::make_shared<Model>();
    HeadlessHost host([model] {
        return Make<Presenter>().environment<AccentKey>(QStringLiteral("plum")).environmentObject(model).disabled(false);
    });
    EXPECT_TRUE(host.findText(QStringLiteral("window accent=plum model=0 enabled=1")).exists()) << host.dump().toStdString();
    host.findLabel(QStringLiteral("open")).tap();
    ASSERT_EQ(host.sheetCount(), 1u);
    EXPECT_TRUE(host.findText(QStringLiteral("sheet accent=plum model=0 enabled=1")).exists()) << host.dump().toStdString();
    // A published change rebuilds both readers on the next turn of the run loop.
    model->value.set(5);
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("window accent=plum model=5 enabled=1")).exists());
    EXPECT_TRUE(host.findText(QStringLiteral("sheet accent=plum model=5 enabled=1")).exists());
}

TEST(EnvironmentTest, DisabledPropagatesDownAndCannotBeReEnabledBelow) {
    int taps = 0;
    HeadlessHost host(
        [&taps] { return VStack({Button(QStringLiteral("inner"), [&taps] { ++taps; }).disabled(false)}).disabled(true); });
    auto button = host.findLabel(QStringLiteral("inner"));
    EXPECT_FALSE(button.isEnabled());
    button.tap();
    EXPECT_EQ(taps, 0);
}

class TwoModels : public Component {
public:
    TwoModels(std::shared_ptr<Model> a, std::shared_ptr<Model> b) : a_(this, std::move(a)), b_(this, std::move(b)) {}
    View body() override {
        return Text(QStringLiteral("%1+%2 local=%3").arg(a_->value.get()).arg(b_->value.get()).arg(own_->value.get()));
    }

private:
    ObservedObject<Model> a_;
    ObservedObject<Model> b_;
    StateObject<Model> own_{this, [] { return std::make_shared<Model>(); }};

public:
    Model* own() const { return own_.get().get(); }
};

TEST(ObservationTest, ChangesOfSeveralObjectsRebuildAndStateObjectsAreMadeOnce) {
    auto a = std::make_shared<Model>();
    auto b = std::make_shared<Model>();
    HeadlessHost host([a, b] { return Make<TwoModels>(a, b); });
    EXPECT_TRUE(host.findText(QStringLiteral("0+0 local=0")).exists());
    a->value.set(1);
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("1+0 local=0")).exists());
    b->value.set(2);
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("1+2 local=0")).exists());

    auto* component = static_cast<TwoModels*>(host.findText(QStringLiteral("1+2 local=0")).element()->parent->component.get());
    ASSERT_NE(component, nullptr);
    Model* own = component->own();
    component->own()->value.set(7);
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("1+2 local=7")).exists());
    // Rebuilding made fresh inputs but kept the object it owns.
    EXPECT_EQ(component->own(), own);
}

}  // namespace
}  // namespace plumloft::viewkit
