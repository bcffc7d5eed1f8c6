#include "PlumLoft/ui-kit/page_components.h"

#include <cmath>

#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct PageStyleTable {
    double sectionSpacing = 20;
    double top = 8;
    double bottom = 40;
};

struct TopBarStyleTable {
    double height = 52;
    double sidePadding = 16;
    double arrowSide = 14;
    double backSpacing = 4;
    EdgeInsets backPadding{6, 4, 6, 10};
};

struct ListRowStyleTable {
    double spacing = 12;
    double iconSide = 22;
    double chevronSide = 14;
    double minHeight = 52;
    double sidePadding = 16;
};

struct SidebarRowStyleTable {
    double spacing = 10;
    double leadingWidth = 18;
    double iconSide = 18;
    double dot = 8;
    double unselectedTitleOpacity = 0.84;
    double metaMinGap = 4;
    double sidePadding = 10;
    double height = 34;
    double radius = 8;
};

const PageStyleTable& pageStyle() {
    static const PageStyleTable s;
    return s;
}
const TopBarStyleTable& topBarStyle() {
    static const TopBarStyleTable s;
    return s;
}
const ListRowStyleTable& listRowStyle() {
    static const ListRowStyleTable s;
    return s;
}
const SidebarRowStyleTable& sidebarRowStyle() {
    static const SidebarRowStyleTable s;
    return s;
}

}  // namespace

View PLPage(double width, Views content) {
    const auto& s = pageStyle();
    return ScrollView(VStack(HorizontalAlignment::leading(), s.sectionSpacing, std::move(content))
                          .frame({.width = width, .alignment = Alignment::topLeading()})
                          .padding(EdgeInsets{s.top, 0, s.bottom, 0})
                          .frame({.maxWidth = kInfinity}))
        .background(DSColor::bgPrimary().ignoresSafeArea());
}

View PLPageTitle(const QString& title, View trailing) {
    return HStack(
        VerticalAlignment::center(), std::nullopt,
        {Text(title).font(DSFont::medium26()).foregroundStyle(DSColor::fgPrimary()).accessibilityAddTraits(traits::header),
         Spacer(), std::move(trailing)});
}

View PLTopBar(const QString& backTitle, std::function<void()> onBack, View center, View trailing) {
    const auto& s = topBarStyle();
    const View label = HStack(VerticalAlignment::center(), s.backSpacing,
                              {DSIconView(DSIcon::arrowRight, s.arrowSide).rotationEffect(Angle::fromRadians(M_PI)),
                               Text(backTitle).font(DSFont::medium14())})
                           .foregroundStyle(DSColor::fgSecondary())
                           .padding(s.backPadding)
                           .contentShape(Rectangle());
    const View back = handCursor(Button(label, std::move(onBack)).buttonStyle(buttonstyles::plain()))
                          .keyboardShortcut(QStringLiteral("["), modifiers::command);
    return ZStack({std::move(center), HStack(VerticalAlignment::center(), std::nullopt, {back, Spacer(), std::move(trailing)})})
        .frame({.height = s.height})
        .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding});
}

View PLCard(double padding, Views content) {
    return VStack(HorizontalAlignment::leading(), 0, std::move(content))
        .padding(padding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(RoundedRectangle(16).fill(DSColor::bgSecondary()));
}

View PLListRow(PLListRowOptions options) {
    const auto& s = listRowStyle();
    Views row;
    if (options.icon) {
        row.push_back(DSIconView(*options.icon, s.iconSide).foregroundStyle(DSColor::fgSecondary()));
    }
    row.push_back(Text(options.title).font(DSFont::medium15()).foregroundStyle(DSColor::fgPrimary()));
    row.push_back(Spacer());
    if (options.value) {
        row.push_back(Text(*options.value).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary()).lineLimit(1));
    }
    if (options.showsChevron) {
        row.push_back(DSIconView(DSIcon::arrowRight, s.chevronSide).foregroundStyle(DSColor::fgSecondary()));
    }
    const View label = HStack(VerticalAlignment::center(), s.spacing, row)
                           .frame({.minHeight = s.minHeight})
                           .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding})
                           .contentShape(Rectangle());
    return handCursor(Button(label, std::move(options.action)).buttonStyle(buttonstyles::plain()));
}

View PLRowDivider(double inset) {
    return Rectangle().fill(DSColor::hairline()).frame({.height = 1}).padding(EdgeInsets{0, inset, 0, 0});
}

View PLSidebarRow(const PLSidebarLeading& leading, const QString& title, const std::optional<QString>& meta, bool isSelected) {
    const auto& s = sidebarRowStyle();
    View slot;
    if (const auto* icon = std::get_if<DSIcon>(&leading.content)) {
        slot = DSIconView(*icon, s.iconSide).foregroundStyle(isSelected ? DSColor::fgAccent() : DSColor::fgSecondary());
    } else {
        slot = Circle().fill(std::get<Color>(leading.content)).frame(s.dot, s.dot);
    }
    Views row{slot.frame({.width = s.leadingWidth}),
              // The title takes the room the icon and the meta leave before the spacer shares it; the meta is
              // always whole.
              Text(title)
                  .font(DSFont::sidebar())
                  .lineLimit(1)
                  .foregroundStyle(isSelected ? DSColor::fgPrimary() : DSColor::fgPrimary().opacity(s.unselectedTitleOpacity))
                  .layoutPriority(1),
              Spacer(s.metaMinGap)};
    if (meta) {
        row.push_back(Text(*meta).font(DSFont::regular12()).foregroundStyle(DSColor::fgSecondary()).lineLimit(1).fixedSize());
    }
    return HStack(VerticalAlignment::center(), s.spacing, row)
        .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding})
        .frame({.height = s.height})
        .background(RoundedRectangle(s.radius).fill(isSelected ? DSColor::bgSecondary() : Color::clear()))
        .contentShape(RoundedRectangle(s.radius));
}

}  // namespace plumloft
