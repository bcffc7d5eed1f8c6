// What an update redoes: which components rebuild, what is measured again, what a scroll and a paint touch,
// and how lazy stacks make only the rows in view.

#include <gtest/gtest.h>

#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/text_layout.h"

namespace plumloft::viewkit {
namespace {

using testing::HeadlessHost;

struct ListItem {
    int id = 0;
    QString title;
    bool on = false;
    bool operator==(const ListItem&) const = default;
};

class Items : public ObservableObject {
public:
    explicit Items(int count) {
        std::vector<ListItem> all;
        for (int i = 0; i < count; ++i) {
            all.push_back({i, QStringLiteral("Item %1").arg(i), false});
        }
        list.set(std::move(all));
    }
    void setOn(int id, bool on) {
        list.modify([&](std::vector<ListItem>& items) { items[size_t(id)].on = on; });
    }
    Published<std::vector<ListItem>> list{this, {}};
};

// A row as screens write them: a value and the model it writes to.
class Row : public Component {
public:
    Row(ListItem item, std::shared_ptr<Items> items) : item_(std::move(item)), items_(std::move(items)) {}
    View body() override {
        auto items = items_;
        const int id = item_.id;
        return HStack({Circle().fill(Color::accent()).frame(20, 20), Text(item_.title), Spacer(),
                       Toggle(QString(), Binding<bool>([items, id] { return items->list.get()[size_t(id)].on; },
                                                       [items, id](bool on) { items->setOn(id, on); }))
                           .toggleStyle(togglestyles::switchStyle())
                           .labelsHidden()
                           .accessibilityIdentifier(QStringLiteral("switch %1").arg(id))})
            .frame({.height = 40});
    }

private:
    ListItem item_;
    std::shared_ptr<Items> items_;
};

class Screen : public Component {
public:
    Screen(std::shared_ptr<Items> items, bool lazy) : items_(this, std::move(items)), lazy_(lazy) {}
    View body() override {
        auto items = items_.get();
        View rows = ForEach(
            items->list.get(), [](const ListItem& i) { return i.id; },
            [items](const ListItem& i) { return Make<Row>(i, items); });
        return VStack({TextField(QStringLiteral("Search"), query.binding()).accessibilityIdentifier(QStringLiteral("search")),
                       Text(QStringLiteral("Query: ") + query.get()),
                       ScrollView(lazy_ ? LazyVStack(HorizontalAlignment::leading(), 0, {rows})
                                        : VStack(HorizontalAlignment::leading(), 0, {rows}))
                           .frame({.maxHeight = kInfinity})
                           .accessibilityIdentifier(QStringLiteral("list"))});
    }

private:
    ObservedObject<Items> items_;
    bool lazy_;
    State<QString> query{this};
};

class ListTest : public ::testing::TestWithParam<bool> {
protected:
    std::shared_ptr<Items> items = std::make_shared<Items>(1000);
    HeadlessHost host{[i = items, lazy = GetParam()] { return Make<Screen>(i, lazy); }, QSizeF(400, 600)};
    uint64_t bodies() { return host.graph().bodyCountForTesting(); }
    uint64_t measures() { return host.graph().measureCountForTesting(); }
    size_t rowsMade() { return host.findAll(testing::Query::component<Row>()).size(); }
};

TEST_P(ListTest, OneSwitchRebuildsTheListOwnerAndThatRowOnly) {
    const uint64_t before = bodies();
    host.findId(QStringLiteral("switch 3"))
        .find(testing::Query::predicate(QStringLiteral("the switch's track"),
                                        [](const Element& e) { return e.hasAttr(AttrKind::Tap); }))
        .tap();
    EXPECT_TRUE(items->list.get()[3].on);
    // The screen (it observes the model) and the one row whose item changed.
    EXPECT_EQ(bodies() - before, 2u);
    EXPECT_EQ(host.findComponent<Row>() != nullptr, true);
}

TEST_P(ListTest, TypingAboveTheListRebuildsNoRowAndMeasuresLittle) {
    const uint64_t bodiesBefore = bodies();
    const uint64_t measuresBefore = measures();
    host.findId(QStringLiteral("search")).typeText(QStringLiteral("a"));
    EXPECT_TRUE(host.findText(QStringLiteral("Query: a")).exists());
    EXPECT_EQ(bodies() - bodiesBefore, 1u) << "only the screen";
    EXPECT_LT(measures() - measuresBefore, 60u) << "the changed texts and their ancestors, not the rows";
}

TEST_P(ListTest, AWheelTickMovesTheRowsWithoutMeasuringThem) {
    Element* first = host.findText(QStringLiteral("Item 0")).element();
    ASSERT_NE(first, nullptr);
    const double top = first->frame.top();
    const uint64_t measuresBefore = measures();
    const uint64_t bodiesBefore = bodies();
    host.findId(QStringLiteral("list")).scroll(40);
    EXPECT_DOUBLE_EQ(first->frame.top(), top - 40);
    if (!GetParam()) {
        EXPECT_EQ(bodies(), bodiesBefore);
        EXPECT_EQ(measures(), measuresBefore) << "an eager list only moves";
    } else {
        EXPECT_LE(bodies() - bodiesBefore, 1u) << "a lazy one makes the row that came into view";
        EXPECT_LT(measures() - measuresBefore, 100u) << "and measures it";
    }
}

INSTANTIATE_TEST_SUITE_P(EagerAndLazy, ListTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "lazy" : "eager"; });

TEST(LazyStackTest, MakesOnlyTheRowsNearTheViewAndFollowsTheScroll) {
    auto items = std::make_shared<Items>(1000);
    HeadlessHost host([items] { return Make<Screen>(items, true); }, QSizeF(400, 600));
    const auto made = host.findAll(testing::Query::component<Row>()).size();
    EXPECT_GT(made, 12u) << "the visible rows";
    EXPECT_LT(made, 40u) << "and a margin, not all thousand";
    // The content is as long as a thousand rows of the size seen.
    Element* scroll = host.findId(QStringLiteral("list")).element();
    while (scroll && scroll->kind() != NodeKind::ScrollView) {
        scroll = scroll->children.empty() ? nullptr : scroll->children.front().get();
    }
    ASSERT_NE(scroll, nullptr);
    EXPECT_NEAR(scroll->contentSize.height(), 40000, 1);
    const double firstRowOffset = host.findText(QStringLiteral("Item 0")).frame().top() - scroll->frame.top();
    // Scrolling far makes the rows there; those far behind are released.
    host.findId(QStringLiteral("list")).scroll(20000);
    EXPECT_TRUE(host.findText(QStringLiteral("Item 500")).exists());
    EXPECT_FALSE(host.findText(QStringLiteral("Item 0")).exists());
    EXPECT_LT(host.findAll(testing::Query::component<Row>()).size(), 80u);
    // Row 500 starts at 20000, just where the scroll now begins: where a full stack would put it.
    EXPECT_NEAR(host.findText(QStringLiteral("Item 500")).frame().top() - scroll->frame.top(), firstRowOffset, 1);
}

TEST(LazyStackTest, AListMakesEachRowOfItsForEachLazilyAndSelectsThem) {
    auto items = std::make_shared<Items>(1000);
    std::optional<int> selected;
    HeadlessHost host(
        [items, &selected] {
            return List(Binding<std::optional<int>>([&selected] { return selected; },
                                                    [&selected](std::optional<int> v) { selected = v; }),
                        {ForEach(
                            items->list.get(), [](const ListItem& i) { return i.id; },
                            [](const ListItem& i) { return Text(i.title).tag(i.id); })});
        },
        QSizeF(300, 400));
    EXPECT_LT(host.findAll(testing::Query::textContaining(QStringLiteral("ListItem"))).size(), 60u);
    host.findText(QStringLiteral("Item 3")).tap();
    EXPECT_EQ(selected, 3);
}

// Rows of different heights: their true sizes replace the estimate as they come into view.
class Uneven : public Component {
public:
    View body() override {
        Views rows;
        for (int i = 0; i < 300; ++i) {
            rows.push_back(Text(QStringLiteral("Row %1").arg(i)).frame({.height = i % 2 ? 60.0 : 20.0}).id(i));
        }
        return ScrollViewReader([rows](const ScrollViewProxy& proxy) {
            return VStack({Button(QStringLiteral("jump"), [proxy] { proxy.scrollTo(250, UnitPoint::top()); }),
                           ScrollView(LazyVStack(HorizontalAlignment::leading(), 0, rows)).frame(300, 400)});
        });
    }
};

TEST(LazyStackTest, ScrollingToARowNotYetMadeMakesItAndBringsItToTheTop) {
    HeadlessHost host([] { return Make<Uneven>(); }, QSizeF(300, 500));
    EXPECT_FALSE(host.findText(QStringLiteral("Row 250")).exists());
    host.findLabel(QStringLiteral("jump")).tap();
    auto row = host.findText(QStringLiteral("Row 250"));
    ASSERT_TRUE(row.exists());
    Element* scroll = host.findText(QStringLiteral("Row 250")).element();
    while (scroll->kind() != NodeKind::ScrollView) {
        scroll = scroll->parent;
    }
    EXPECT_NEAR(row.element()->parent->frame.top(), scroll->frame.top(), 1.0);
}

// A row that grows pushes the rows below it down, though only it was rebuilt.
class Growing : public Component {
public:
    View body() override {
        Views rows;
        for (int i = 0; i < 5; ++i) {
            rows.push_back(Make<Expandable>(i));
        }
        return VStack(0, rows).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()});
    }
    class Expandable : public Component {
    public:
        explicit Expandable(int i) : i_(i) {}
        View body() override {
            return VStack({Button(QStringLiteral("Row %1").arg(i_), [this] { open = !*open; }),
                           If(*open, [] { return Color::green().frame(50, 100); })});
        }

    private:
        int i_;
        State<bool> open{this, false};
    };
};

TEST(IncrementalLayoutTest, AChangeDeepInsideMovesWhatFollowsIt) {
    HeadlessHost host([] { return Make<Growing>(); }, QSizeF(300, 600));
    const double below = host.findLabel(QStringLiteral("Row 3")).frame().top();
    const uint64_t bodies = host.graph().bodyCountForTesting();
    host.findLabel(QStringLiteral("Row 1")).tap();
    EXPECT_EQ(host.graph().bodyCountForTesting() - bodies, 1u);
    EXPECT_NEAR(host.findLabel(QStringLiteral("Row 3")).frame().top(), below + 100 + 8, 0.5);
}

// A child is rebuilt when its inputs or its environment change, and only then.
class Child : public Component {
public:
    Child(QString title, Binding<bool> flag) : title_(std::move(title)), flag_(std::move(flag)) {}
    View body() override {
        return Text(QStringLiteral("%1 %2 %3")
                        .arg(title_, flag_.get() ? QStringLiteral("on") : QStringLiteral("off"),
                             environment().isEnabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    }

private:
    QString title_;
    Binding<bool> flag_;
};

class Parent : public Component {
public:
    View body() override {
        return VStack(
            {Make<Child>(title.get(), flag.binding()).disabled(disabled.get()), Text(QString::number(unrelated.get()))});
    }
    State<QString> title{this, QStringLiteral("a")};
    State<bool> flag{this, false};
    State<bool> disabled{this, false};
    State<int> unrelated{this, 0};
};

TEST(ComponentSkipTest, AChildIsRebuiltWhenItsInputsOrEnvironmentChangeAndOnlyThen) {
    HeadlessHost host([] { return Make<Parent>(); });
    auto* parent = host.findComponent<Parent>();
    ASSERT_NE(parent, nullptr);
    struct Step {
        const char* what;
        std::function<void()> change;
        QString shows;
        uint64_t bodies;
    };
    const Step steps[] = {
        {"an unrelated state", [&] { parent->unrelated.set(1); }, QStringLiteral("a off enabled"), 1},
        {"a new title", [&] { parent->title.set(QStringLiteral("b")); }, QStringLiteral("b off enabled"), 2},
        {"the bound value", [&] { parent->flag.set(true); }, QStringLiteral("b on enabled"), 2},
        {"the environment", [&] { parent->disabled.set(true); }, QStringLiteral("b on disabled"), 2},
    };
    for (const Step& step : steps) {
        const uint64_t before = host.graph().bodyCountForTesting();
        step.change();
        host.update();
        EXPECT_TRUE(host.findText(step.shows).exists()) << step.what << "\n" << host.dump().toStdString();
        EXPECT_EQ(host.graph().bodyCountForTesting() - before, step.bodies) << step.what;
    }
}

// Rows drawn by a path that counts how often it is asked for.
class Counted : public Component {
public:
    explicit Counted(std::shared_ptr<int> paths) : paths_(std::move(paths)) {}
    View body() override {
        Views rows;
        auto paths = paths_;
        for (int i = 0; i < 200; ++i) {
            rows.push_back(Path([paths](const QRectF& r) {
                               ++*paths;
                               QPainterPath p;
                               p.addRect(r);
                               return p;
                           })
                               .fill(Color::gray())
                               .frame({.height = 20}));
        }
        return VStack({ScrollView(VStack(0, rows)).frame(200, 100),
                       RoundedRectangle(10).fill(Color::white()).frame(100, 60).shadow(Color::black(), 6, 0, 2)});
    }

private:
    std::shared_ptr<int> paths_;
};

TEST(PaintTest, RowsOutsideTheClipAreNotDrawnAndShadowsAreBlurredOnce) {
    auto paths = std::make_shared<int>(0);
    HeadlessHost host([paths] { return Make<Counted>(paths); }, QSizeF(300, 300));
    const int afterLayout = *paths;
    Renderer renderer;
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    for (int paint = 0; paint < 3; ++paint) {
        QPainter painter(&image);
        renderer.drawGraph(painter, host.graph());
    }
    // Five rows fit the 100-point viewport (six when one is cut); each of the three paints draws only those.
    EXPECT_LE(*paths - afterLayout, 3 * 7);
    EXPECT_EQ(renderer.stats().shadowsBlurred, 1u) << "the card's shadow is blurred once and kept";
    // A change of the card blurs it again.
    host.graph().windowLayer().root->walk([](Element& e) {
        if (e.hasAttr(AttrKind::Shadow)) {
            ++e.version;
        }
    });
    QPainter painter(&image);
    renderer.drawGraph(painter, host.graph());
    EXPECT_EQ(renderer.stats().shadowsBlurred, 2u);
}

TEST(TextLayoutCacheTest, KeepsWhatIsUsedAgainAndStaysBounded) {
    TextStyle style;
    const QString hot = QStringLiteral("used again and again");
    layoutText(hot, style, 200, std::nullopt);
    for (int i = 0; i < 10000; ++i) {
        layoutText(QStringLiteral("once %1").arg(i), style, 200, std::nullopt);
        if (i % 100 == 0) {
            layoutText(hot, style, 200, std::nullopt);
        }
    }
    const auto before = textLayoutCacheStatsForTesting();
    EXPECT_LE(before.size, 4096u);
    layoutText(hot, style, 200, std::nullopt);
    EXPECT_EQ(textLayoutCacheStatsForTesting().hits, before.hits + 1) << "the text used all along is still there";
    layoutText(QStringLiteral("once 0"), style, 200, std::nullopt);
    EXPECT_EQ(textLayoutCacheStatsForTesting().misses, before.misses + 1) << "an early one used once is gone";
}

}  // namespace
}  // namespace plumloft::viewkit
