#include "PlumLoft/websites-home/add_websites_choice_sheet.h"

#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/websites-home/websites_group_card.h"
#include "PlumLoft/websites-home/websites_kit.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kMaxListHeight = 520;
// The list's height until its content has been measured.
constexpr double kUnmeasuredListHeight = 320;

struct ListHeightKey {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, Value next) { value = std::max(value, next); }
};

View rowChrome(View content) {
    return content.padding(16)
        .background(View(RoundedRectangle(16)).foregroundColor(DSColor::bgSecondary()))
        .contentShape(RoundedRectangle(16));
}

View sectionHeader(const QString& text) {
    return Text(text)
        .font(DSFont::regular16())
        .foregroundColor(DSColor::fgSecondary())
        .lineSpacing(4)
        .multilineTextAlignment(TextAlignment::Center)
        .fixedSize(false, true)
        .frame({.maxWidth = kInfinity})
        .padding(edges::horizontal, 24)
        .accessibilityAddTraits(traits::header);
}

}  // namespace

struct AddWebsitesChoiceSheet::Choices {
    QString newGroupTitle;
    Groups groups;
    bool canAddGroup = true;
    // The sheet's latest choice handler: the rows call through it, so a new handler does not rebuild them.
    std::shared_ptr<const std::function<void(const AddWebsitesChoice&)>> onChoose;
};

// Outlives the sheet's rebuilds (its list's measured height comes back in one), which make the sheet afresh
// from its arguments each time.
struct AddWebsitesChoiceSheet::KeptChoices {
    std::shared_ptr<const Choices> choices;
    std::shared_ptr<std::function<void(const AddWebsitesChoice&)>> onChoose =
        std::make_shared<std::function<void(const AddWebsitesChoice&)>>();
};

namespace {

// One group's row, made only when the lazy list shows it: of a heavy user's fifty groups the sheet shows a handful.
class ChoiceRow final : public Component {
public:
    ChoiceRow(std::shared_ptr<const AddWebsitesChoiceSheet::Choices> choices, size_t index)
        : choices_(std::move(choices)), index_(index) {}
    View body() override {
        const AddWebsitesChoiceSheet::Choices& c = *choices_;
        const RizovOdurivInstance& group = (*c.groups)[index_];
        const QString name = group.groupName.trimmed();
        Views row;
        if (!name.isEmpty()) {
            row.push_back(Text(name).font(DSFont::regular16()).foregroundColor(DSColor::fgPrimary()).lineLimit(1));
        }
        const bool adultOnly = (!group.customSites.empty() || !group.apps.empty() || group.bool1) && !group.bool9 &&
                               group.listModePatterns().empty() && group.apps.empty();
        View subtitle =
            adultOnly
                ? (name.isEmpty()
                       ? Text(group.defaultName()).font(DSFont::regular16()).foregroundColor(DSColor::fgPrimary()).lineLimit(1)
                       : EmptyView())
                : WebsitesSelectionLine(group, 3);
        row.push_back(subtitle.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}));
        row.push_back(View(Image::system(QStringLiteral("chevron.right"))).foregroundColor(DSColor::fgSecondary()));
        return Button(rowChrome(HStack(VerticalAlignment::center(), 8, std::move(row))),
                      [onChoose = c.onChoose, id = group.id] { (*onChoose)(AddWebsitesChoice::existing(id)); })
            .buttonStyle(buttonstyles::plain())
            .cursor(CursorShape::PointingHand)
            .accessibilityLabel(name.isEmpty() ? group.defaultName() : name);
    }

private:
    std::shared_ptr<const AddWebsitesChoiceSheet::Choices> choices_;
    size_t index_ = 0;
};

// The rows, one component for the sheet's life: when the list's measured height comes back and the sheet is
// built again around it, the rows (one per group) are left as they are, their measurements with them.
class ChoiceRows final : public Component {
public:
    explicit ChoiceRows(std::shared_ptr<const AddWebsitesChoiceSheet::Choices> choices) : choices_(std::move(choices)) {}
    View body() override {
        const AddWebsitesChoiceSheet::Choices& c = *choices_;
        Views rows;
        const auto choose = [onChoose = c.onChoose](const AddWebsitesChoice& choice) { (*onChoose)(choice); };
        if (c.canAddGroup) {
            rows.push_back(
                Button(rowChrome(HStack(
                           VerticalAlignment::center(), 12,
                           {designIcon(QStringLiteral("ds-plus"), 24, DSColor::fgSecondary()),
                            Text(c.newGroupTitle).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary()), Spacer()})),
                       [choose] { choose(AddWebsitesChoice::newGroup()); })
                    .buttonStyle(buttonstyles::plain())
                    .cursor(CursorShape::PointingHand));
            if (!c.groups->empty()) {
                rows.push_back(sectionHeader(QStringLiteral("Or add to rules you already have")).padding(edges::top, 16));
            }
        } else {
            rows.push_back(sectionHeader(QStringLiteral("Add to rules you already have")));
        }
        for (size_t i = 0; i < c.groups->size(); ++i) {
            rows.push_back(Make<ChoiceRow>(choices_, i).id((*c.groups)[i].id.toString()));
        }
        // Lazy: a heavy user's fifty groups make fifty rows, of which the sheet shows a handful.
        return LazyVStack(HorizontalAlignment::center(), 12, std::move(rows))
            .padding(EdgeInsets{0, 16, 24, 16})
            .background(GeometryReader(
                [](const GeometryProxy& proxy) { return View(Color::clear()).preference<ListHeightKey>(proxy.size.height()); }));
    }

private:
    std::shared_ptr<const AddWebsitesChoiceSheet::Choices> choices_;
};

}  // namespace

AddWebsitesChoiceSheet::AddWebsitesChoiceSheet(QString title, QString newGroupTitle, Groups groups, bool canAddGroup,
                                               std::function<void(const AddWebsitesChoice&)> onChoose,
                                               std::function<void()> onClose)
    : title_(std::move(title)),
      newGroupTitle_(std::move(newGroupTitle)),
      groups_(groups ? std::move(groups) : std::make_shared<const std::vector<RizovOdurivInstance>>()),
      canAddGroup_(canAddGroup),
      onChoose_(std::move(onChoose)),
      onClose_(std::move(onClose)),
      kept_(this, std::make_shared<KeptChoices>()) {}

AddWebsitesChoiceSheet::AddWebsitesChoiceSheet(QString title, QString newGroupTitle, std::vector<RizovOdurivInstance> groups,
                                               bool canAddGroup, std::function<void(const AddWebsitesChoice&)> onChoose,
                                               std::function<void()> onClose)
    : AddWebsitesChoiceSheet(std::move(title), std::move(newGroupTitle),
                             std::make_shared<const std::vector<RizovOdurivInstance>>(std::move(groups)), canAddGroup,
                             std::move(onChoose), std::move(onClose)) {}

View AddWebsitesChoiceSheet::body() {
    KeptChoices& kept = **kept_;
    *kept.onChoose = onChoose_;
    const Choices* shown = kept.choices.get();
    const bool sameGroups = shown && (shown->groups == groups_ || *shown->groups == *groups_);
    if (!sameGroups || shown->canAddGroup != canAddGroup_ || shown->newGroupTitle != newGroupTitle_) {
        kept.choices = std::make_shared<const Choices>(Choices{newGroupTitle_, groups_, canAddGroup_, kept.onChoose});
    }
    const View list = Make<ChoiceRows>(kept.choices);
    const double listHeight = std::min(kMaxListHeight, listHeight_.get().value_or(kUnmeasuredListHeight));
    return VStack(HorizontalAlignment::center(), 0,
                  {sheetHeader(title_, onClose_),
                   ScrollView(list, scrollaxes::vertical, true)
                       .onPreferenceChange<ListHeightKey>([height = listHeight_.binding()](const double& measured) {
                           // A collapsed measurement says nothing about the content.
                           if (measured > 0) {
                               height.set(measured);
                           }
                       })
                       .frame({.height = listHeight})})
        .frame({.width = 420})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea());
}

}  // namespace plumloft
