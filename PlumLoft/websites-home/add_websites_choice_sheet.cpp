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

AddWebsitesChoiceSheet::AddWebsitesChoiceSheet(QString title, QString newGroupTitle, std::vector<RizovOdurivInstance> groups,
                                               bool canAddGroup, std::function<void(const AddWebsitesChoice&)> onChoose,
                                               std::function<void()> onClose)
    : title_(std::move(title)),
      newGroupTitle_(std::move(newGroupTitle)),
      groups_(std::move(groups)),
      canAddGroup_(canAddGroup),
      onChoose_(std::move(onChoose)),
      onClose_(std::move(onClose)) {}

View AddWebsitesChoiceSheet::body() {
    Views rows;
    const auto choose = onChoose_;
    if (canAddGroup_) {
        rows.push_back(
            Button(rowChrome(
                       HStack(VerticalAlignment::center(), 12,
                              {designIcon(QStringLiteral("ds-plus"), 24, DSColor::fgSecondary()),
                               Text(newGroupTitle_).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary()), Spacer()})),
                   [choose] { choose(AddWebsitesChoice::newGroup()); })
                .buttonStyle(buttonstyles::plain())
                .cursor(CursorShape::PointingHand));
        if (!groups_.empty()) {
            rows.push_back(sectionHeader(QStringLiteral("Or add to rules you already have")).padding(edges::top, 16));
        }
    } else {
        rows.push_back(sectionHeader(QStringLiteral("Add to rules you already have")));
    }
    for (const RizovOdurivInstance& group : groups_) {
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
        rows.push_back(Button(rowChrome(HStack(VerticalAlignment::center(), 8, std::move(row))),
                              [choose, id = group.id] { choose(AddWebsitesChoice::existing(id)); })
                           .buttonStyle(buttonstyles::plain())
                           .cursor(CursorShape::PointingHand)
                           .accessibilityLabel(name.isEmpty() ? group.defaultName() : name)
                           .id(group.id.toString()));
    }
    const View list = VStack(HorizontalAlignment::center(), 12, std::move(rows))
                          .padding(EdgeInsets{0, 16, 24, 16})
                          .background(GeometryReader([](const GeometryProxy& proxy) {
                              return View(Color::clear()).preference<ListHeightKey>(proxy.size.height());
                          }));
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
