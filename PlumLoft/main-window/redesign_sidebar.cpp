#include "PlumLoft/main-window/redesign_sidebar.h"

#include <algorithm>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/main-window/shell_root_model.h"
#include "PlumLoft/main-window/sidebar_status.h"
#include "PlumLoft/main-window/trimly_sidebar_row.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/site_icon_views.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "PlumLoft/websites-home/websites_kit.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kSidebarWidth = 248;

Color hoverWash() {
    return DSColor::fgPrimary().opacity(0.05);
}

// A row that tracks the pointer itself, so only the hovered row washes.
class HoverRow final : public Component {
public:
    HoverRow(std::function<View(bool hovering)> label, bool isSelected, double cornerRadius, std::function<void()> action)
        : label_(std::move(label)), isSelected_(isSelected), cornerRadius_(cornerRadius), action_(std::move(action)) {}
    View body() override {
        const bool wash = *hovering_ && !isSelected_;
        return Button(label_(*hovering_)
                          .background(View(RoundedRectangle(cornerRadius_)).foregroundColor(wash ? hoverWash() : Color::clear()))
                          .contentShape(RoundedRectangle(cornerRadius_)),
                      action_)
            .buttonStyle(buttonstyles::plain())
            .cursor(CursorShape::PointingHand)
            .onHover([this](bool on) { hovering_ = on; });
    }

private:
    std::function<View(bool)> label_;
    bool isSelected_ = false;
    double cornerRadius_ = 8;
    std::function<void()> action_;
    State<bool> hovering_{this, false};
};

// The 34 pt row: the leading items, a spacer, the meta at the end, on the selection fill.
View rowChrome(Views row, std::optional<double> spacerMinimum, const std::optional<QString>& meta, bool isSelected) {
    row.push_back(Spacer(spacerMinimum));
    if (meta) {
        row.push_back(Text(*meta).font(DSFont::regular12()).foregroundColor(DSColor::fgSecondary()).lineLimit(1).fixedSize());
    }
    return HStack(VerticalAlignment::center(), 10, std::move(row))
        .padding(edges::horizontal, 10)
        .frame({.height = 34})
        .background(View(RoundedRectangle(8)).foregroundColor(isSelected ? DSColor::bgSecondary() : Color::clear()));
}

// One accessibility element: the label, the meta as its value, and the selected trait.
View sidebarRowButton(std::function<View(bool)> label, bool isSelected, std::function<void()> action,
                      const QString& accessibilityLabel, const std::optional<QString>& meta) {
    View button = Make<HoverRow>(std::move(label), isSelected, 8, std::move(action))
                      .accessibilityElement(AccessibilityChildBehavior::Combine)
                      .accessibilityLabel(accessibilityLabel)
                      .accessibilityValue(meta.value_or(QString()));
    return isSelected ? button.accessibilityAddTraits(traits::selected) : button;
}

View sectionTitle(const QString& text) {
    return Text(text.toUpper())
        .font(DSFont::caps())
        .foregroundColor(DSColor::fgSecondary())
        .padding(EdgeInsets{24, 10, 8, 10})
        .accessibilityAddTraits(traits::header);
}

Color dotColorOf(SidebarGroupStatus::Kind kind) {
    switch (kind) {
    case SidebarGroupStatus::Kind::active:
        return DSColor::fgAccent();
    case SidebarGroupStatus::Kind::noWindows:
        return DSColor::fgWarning();
    case SidebarGroupStatus::Kind::off:
    case SidebarGroupStatus::Kind::noContent:
        break;
    }
    return DSColor::fgQuaternary();
}

View groupItemIcon(const SidebarGroupItem& item) {
    constexpr double kIconSize = 16;
    return item.kind == SidebarGroupItem::Kind::site ? SiteFavicon(item.text, kIconSize) : AppIconView(item.text, kIconSize);
}

}  // namespace

// What a group's row shows, worked out from the group and its status so that a row whose look did not change
// compares equal and is left alone when the sidebar rebuilds (a page switch touches two rows of many).
struct GroupRowLook {
    QUuid id;
    QString accessibleName;
    std::optional<QString> title;
    std::optional<QString> meta;
    std::vector<SidebarGroupItem> icons;  // at most three
    size_t moreItems = 0;
    Color dot;
    bool hasContent = false;
    bool isSelected = false;
    bool operator==(const GroupRowLook&) const = default;
};

namespace {

GroupRowLook groupRowLook(const RizovOdurivInstance& group, const SidebarGroupStatus& status, bool isSelected) {
    const std::optional<QString> name = trimmedGroupName(group);
    std::vector<SidebarGroupItem> items = sidebarGroupItems(group);
    GroupRowLook look;
    look.id = group.id;
    // Without a name the icons stand for the group; the default name only where there is nothing to show.
    // Made only when it is needed: it names every site of the group, and the sidebar has a row per group.
    look.accessibleName = name ? *name : group.defaultName();
    look.title = name || items.empty() ? std::optional<QString>(look.accessibleName) : std::nullopt;
    look.meta = status.meta;
    look.moreItems = items.size() > 3 ? items.size() - 3 : 0;
    items.resize(std::min<size_t>(3, items.size()));
    look.icons = std::move(items);
    look.dot = dotColorOf(status.kind);
    look.hasContent = !group.customSites.empty() || !group.apps.empty() || group.bool1 || group.bool9;
    look.isSelected = isSelected;
    return look;
}

class GroupRow final : public Component {
public:
    GroupRow(GroupRowLook look, ShellRootModel* root) : look_(std::move(look)), root_(root) {}
    View body() override {
        const auto label = [look = look_](bool) {
            Views row{View(Circle()).foregroundColor(look.dot).frame(8, 8).frame({.width = 18})};
            if (!look.icons.empty()) {
                Views icons;
                for (const SidebarGroupItem& item : look.icons) {
                    icons.push_back(groupItemIcon(item).id(item.text));
                }
                if (look.moreItems > 0) {
                    icons.push_back(Text(QStringLiteral("+%1").arg(look.moreItems))
                                        .font(DSFont::regular12())
                                        .foregroundColor(DSColor::fgSecondary())
                                        .fixedSize());
                }
                row.push_back(HStack(VerticalAlignment::center(), 6, std::move(icons)));
            }
            if (look.title) {
                const Color color = look.isSelected
                                        ? DSColor::fgPrimary()
                                        : (look.hasContent ? DSColor::fgPrimary().opacity(0.84) : DSColor::fgTertiary());
                // The name takes the room the icons and the meta leave before the spacer does.
                row.push_back(Text(*look.title).font(DSFont::medium14()).foregroundColor(color).lineLimit(1).layoutPriority(1));
            }
            return rowChrome(std::move(row), 4, look.meta, look.isSelected);
        };
        return sidebarRowButton(
            label, look_.isSelected, [root = root_, id = look_.id] { root->setRoute(RedesignRoute::group(id)); },
            look_.accessibleName, look_.meta);
    }

private:
    GroupRowLook look_;
    ShellRootModel* root_ = nullptr;
};

}  // namespace

// The groups' row looks (none selected) for one time, counting setting and time zone. They are dropped when the
// groups, today's opens or the change an open sheet is making to a group change, so that a rebuild for anything else (a page
// switch) works out no status again. It announces those changes, the only ones of the engine the rows show: the engine's others
// (the group selected a turn after a page switch, an unlock) would build every row again for nothing.
struct SidebarGroupLooks final : ObservableObject {
    const RizovOdurivState* engine = nullptr;
    const GroupDrafts* drafts = nullptr;
    std::optional<Date> now;
    bool perItem = false;
    QByteArray zone;
    std::optional<std::vector<GroupRowLook>> looks;
    std::vector<Subscription> changes;

    void follow(RizovOdurivState& followed, GroupDrafts* followedDrafts) {
        engine = &followed;
        drafts = followedDrafts;
        looks.reset();
        changes.clear();
        const auto changed = [this](const auto&) {
            looks.reset();
            sendWillChange();
        };
        if (followedDrafts) {
            changes.push_back(followedDrafts->limit.sink(changed));
        }
        changes.push_back(followed.rizovOdurivInstances.sink(changed));
        changes.push_back(followed.dailyOpensByWebRule.sink(changed));
        changes.push_back(followed.dailyOpensByAppBundleId.sink(changed));
        changes.push_back(followed.dailyOpensByAppGroupId.sink(changed));
    }
};

View ShellSidebarButton(const PLSidebarLeading& leading, const QString& title, const std::optional<QString>& meta,
                        bool isSelected, std::function<void()> action) {
    const auto label = [=](bool) { return PLSidebarRow(leading, title, meta, isSelected); };
    return sidebarRowButton(label, isSelected, std::move(action), title, meta);
}

View ShellSidebarToggle(bool isSidebarVisible, std::function<void()> action) {
    const QString label = isSidebarVisible ? QStringLiteral("Hide sidebar") : QStringLiteral("Show sidebar");
    return Make<HoverRow>(
               [](bool) {
                   return View(Image::system(QStringLiteral("sidebar.left")).resizable())
                       .scaledToFit()
                       .frame(18, 14)
                       .foregroundColor(DSColor::fgSecondary())
                       .frame(30, 30);
               },
               false, 8, std::move(action))
        .accessibilityLabel(label)
        .help(label);
}

RedesignSidebar::RedesignSidebar(std::shared_ptr<ShellRootModel> root, double controlsCenterY)
    : root_(this, std::move(root)), controlsCenterY_(controlsCenterY) {}

std::vector<MenuItem> RedesignSidebar::moreItems() {
    ShellRootModel* root = root_.get().get();
    ShellEnvironment& shell = *shell_;
    std::vector<MenuItem> items;
    for (ShellTool tool : {ShellTool::urlTester, ShellTool::reportBug}) {
        if (shell.tools.contains(tool)) {
            items.push_back(MenuItem::item(title(tool), [root, tool] { root->tool.set(tool); }));
        }
    }
    if (shell.openFeedbackForm) {
        items.push_back(MenuItem::item(QStringLiteral("Share feedback"), shell.openFeedbackForm));
    }
    items.push_back(
        MenuItem::item(title(ShellTool::browserPermissions), [root] { root->tool.set(ShellTool::browserPermissions); }));
    return items;
}

View RedesignSidebar::rules(Date now) {
    WebsitesEnvironment& env = *environment_;
    ShellRootModel* root = root_.get().get();
    const auto& groups = env.engine.rizovOdurivInstances.get();
    if (groups.empty() || env.gate.isLocked()) {
        return EmptyView();
    }
    const bool perItem = *env.settings.countOpenSelectedOptionIndex == 0;
    const Calendar calendar = Calendar::current();
    SidebarGroupLooks* cache = groupLooks(env.engine, env.drafts.get());
    const QByteArray zone = calendar.timeZone().id();
    if (!cache->looks || cache->now != now || cache->perItem != perItem || cache->zone != zone) {
        std::vector<GroupRowLook> looks;
        looks.reserve(groups.size());
        for (const RizovOdurivInstance& group : groups) {
            // As the group will be once an open sheet hands its change over.
            const RizovOdurivInstance shown = env.drafts ? env.drafts->applied(group) : group;
            looks.push_back(groupRowLook(shown, sidebarGroupStatus(shown, env.engine, perItem, now, calendar), false));
        }
        cache->looks = std::move(looks);
        cache->now = now;
        cache->perItem = perItem;
        cache->zone = zone;
    }
    Views rows{sectionTitle(QStringLiteral("Rules"))};
    for (GroupRowLook look : *cache->looks) {
        look.isSelected = *root->route == RedesignRoute::group(look.id);
        const QString id = look.id.toString();
        rows.push_back(Make<GroupRow>(std::move(look), root).id(id));
    }
    return VStack(HorizontalAlignment::leading(), 2, std::move(rows));
}

SidebarGroupLooks* RedesignSidebar::groupLooks(RizovOdurivState& engine, GroupDrafts* drafts) {
    std::shared_ptr<SidebarGroupLooks>& cache = *groupLooks_;
    if (!cache) {
        cache = std::make_shared<SidebarGroupLooks>();
    }
    if (cache->engine != &engine || cache->drafts != drafts) {
        cache->follow(engine, drafts);
    }
    return cache.get();
}

View RedesignSidebar::kivos(Date now) {
    ShellEnvironment& shell = *shell_;
    ShellRootModel* root = root_.get().get();
    const auto entries = shell.kivoSidebarEntries ? shell.kivoSidebarEntries(now) : std::vector<KivoSidebarEntry>{};
    if (entries.empty()) {
        return EmptyView();
    }
    Views rows{sectionTitle(QStringLiteral("Kivos"))};
    for (const KivoSidebarEntry& entry : entries) {
        const RedesignRoute target = RedesignRoute::kivoSettings(entry.id);
        rows.push_back(ShellSidebarButton(PLSidebarLeading::dot(entry.isBlocking ? DSColor::fgWarning() : DSColor::fgSecondary()),
                                          entry.name, entry.meta, *root->route == target,
                                          [root, target] { root->setRoute(target); })
                           .id(entry.id));
    }
    return VStack(HorizontalAlignment::leading(), 2, std::move(rows));
}

View RedesignSidebar::body() {
    ShellRootModel* root = root_.get().get();
    ShellEnvironment& shell = *shell_;
    const RedesignRoute route = *root->route;
    Views navigation{ShellSidebarButton(PLSidebarLeading::icon(DSIcon::checkmarkShield), QStringLiteral("Websites"), std::nullopt,
                                        route == RedesignRoute::websites(),
                                        [root] { root->setRoute(RedesignRoute::websites()); })};
    if (shell.kivoPage) {
        navigation.push_back(ShellSidebarButton(PLSidebarLeading::icon(DSIcon::kivo), QStringLiteral("Kivo"), std::nullopt,
                                                route == RedesignRoute::kivo(),
                                                [root] { root->setRoute(RedesignRoute::kivo()); }));
    }
    if (shell.dailyGoalPage) {
        // Redrawn on its own when today's use or the goal changes.
        navigation.push_back(Observing(shell.dailyGoalModel.get(), shell.dailyGoalSettings.get(), nullptr,
                                       [root, selected = route == RedesignRoute::dailyGoal(), meta = shell.dailyGoalMeta,
                                        request = shell.requestDailyGoalOverview] {
                                           return ShellSidebarButton(PLSidebarLeading::icon(DSIcon::goal),
                                                                     QStringLiteral("Daily goal"), meta ? meta() : std::nullopt,
                                                                     selected, [root, request] {
                                                                         if (request) {
                                                                             request();
                                                                         }
                                                                         root->setRoute(RedesignRoute::dailyGoal());
                                                                     });
                                       }));
    }
    const bool showsRules = route.kind == RedesignRoute::Kind::websites || route.kind == RedesignRoute::Kind::group;
    const bool showsKivos = route.kind == RedesignRoute::Kind::kivo || route.kind == RedesignRoute::Kind::kivoSettings;
    WebsitesEnvironment& env = *environment_;
    ObservableObject* first = showsRules ? static_cast<ObservableObject*>(groupLooks(env.engine, env.drafts.get())) : &env.engine;
    ObservableObject* third = showsKivos ? shell.kivoChanges.get() : static_cast<ObservableObject*>(&env.gate);
    const View list =
        ScrollView(Observing(first, &env.settings, third,
                             [this, showsRules, showsKivos] {
                                 return TimelineView(TimelineSchedule::periodic(Clock::current().now(), 15),
                                                     [this, showsRules, showsKivos](Date now) {
                                                         return showsRules ? rules(now) : showsKivos ? kivos(now) : EmptyView();
                                                     });
                             })
                       .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()}))
            .frame({.maxHeight = kInfinity});
    const View more = Menu(
                          ShellSidebarButton(PLSidebarLeading::icon(DSIcon::line3Horizontal), QStringLiteral("More"),
                                             std::nullopt, false, [] {}),
                          [this] { return moreItems(); }, Edge::Top)
                          .buttonStyle(buttonstyles::plain())
                          .accessibilityLabel(QStringLiteral("More"));
    const View settings =
        Make<HoverRow>(
            [](bool) { return designIcon(QStringLiteral("custom_settings"), 18, DSColor::fgSecondary()).frame(30, 30); }, false,
            8, [shell = shell_.get()] { shell->openSettings(); })
            .accessibilityLabel(QStringLiteral("Settings"))
            .help(QStringLiteral("Settings"));
    const View companion =
        shell.companionExtension ? View(Make<TrimlySidebarRow>(shell.companionExtension, shell.workspace)) : EmptyView();
    return VStack(HorizontalAlignment::leading(), 0,
                  {HStack({Spacer(), ShellSidebarToggle(true, [root] { root->toggleSidebar(); })})
                       .padding(edges::top, std::max(controlsCenterY_ - 15, 0.0))
                       .frame({.height = 52, .alignment = Alignment::top()}),
                   VStack(HorizontalAlignment::leading(), 2, std::move(navigation)), list, companion,
                   HStack(VerticalAlignment::center(), 4, {more.frame({.maxWidth = kInfinity}), settings})})
        .padding(edges::horizontal, 10)
        .padding(edges::bottom, 12)
        .frame({.width = kSidebarWidth})
        .frame({.maxHeight = kInfinity, .alignment = Alignment::top()})
        .background(View(DSColor::sidebarBackground()).ignoresSafeArea())
        .overlay(View(Rectangle()).foregroundColor(hoverWash()).frame({.width = 1}), Alignment::trailing());
}

}  // namespace plumloft
