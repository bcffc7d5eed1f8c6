#include "PlumLoft/kivo-kit-ui/kivo_list_card.h"

#include <algorithm>

#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/accessibility.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/text_layout.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ListCardStyle {
    double spacing = 12;
    double padding = 16;
    double radius = 16;
    double headerSpacing = 8;
    double headerMinHeight = 30;
    double icon = 24;
    double minTitleGap = 8;
    double menuBox = 30;
    double menuInset = 16;
    double indent = 32;
    double rowSpacing = 8;
    double socialIcon = 18;
    double streakIcon = 20;
    // Selection summary.
    double summarySpacing = 6;
    double appTextGap = 4;
    double warningIcon = 16;
    int maxChips = 8;
    double summaryHeight = 24;
    // The chip's own padding (PLDomainChip).
    double chipHorizontalPadding = 16;
};

const ListCardStyle& listCardStyle() {
    static const ListCardStyle shared;
    return shared;
}

const Font& summaryFont() {
    static const Font font = designFont(13, Font::Weight::Regular);
    return font;
}

double textWidth(const QString& text) {
    TextStyle textStyle;
    textStyle.font = summaryFont();
    return layoutText(text, textStyle, std::nullopt, std::nullopt).size.width();
}

View summaryText(const QString& text) {
    return Text(text).font(summaryFont()).foregroundColor(DSColor::fgSecondary()).lineLimit(1);
}

View chipRow(const Kivo& kivo, int chipCount) {
    Views items;
    for (int i = 0; i < chipCount; ++i) {
        items.push_back(PLDomainChip(kivo.sites[size_t(i)]).id(QString::number(i)));
    }
    const qsizetype hidden = kivo.sites.size() - chipCount;
    if (hidden > 0) {
        items.push_back(summaryText(QStringLiteral("+%1").arg(hidden)));
    }
    View row = HStack(VerticalAlignment::center(), listCardStyle().summarySpacing, std::move(items));
    if (const auto apps = kivoAppCountText(kivo, true)) {
        row = HStack(VerticalAlignment::center(), listCardStyle().appTextGap, {std::move(row), summaryText(*apps)});
    }
    return std::move(row).fixedSize();
}

View siteCountRow(const Kivo& kivo) {
    Views items{summaryText(kivoSiteCountText(kivo.sites.size()))};
    if (const auto apps = kivoAppCountText(kivo, true)) {
        items.push_back(summaryText(*apps));
    }
    return HStack(VerticalAlignment::center(), listCardStyle().summarySpacing, std::move(items));
}

View summaryLine(const Kivo& kivo, const KivoSelectionSummaryLine& line) {
    switch (line.kind) {
    case KivoSelectionSummaryLine::Kind::allowList:
        return summaryText(QStringLiteral("Allow list"));
    case KivoSelectionSummaryLine::Kind::noneSelected:
        return HStack(VerticalAlignment::center(), listCardStyle().rowSpacing,
                      {DSIconView(DSIcon::customWarning, listCardStyle().warningIcon),
                       Text(QStringLiteral("None Selected")).font(summaryFont())})
            .foregroundColor(DSColor::fgWarning())
            .accessibilityElement(AccessibilityChildBehavior::Combine);
    case KivoSelectionSummaryLine::Kind::appsOnly:
        return summaryText(kivoAppCountText(kivo, false).value_or(QString()));
    case KivoSelectionSummaryLine::Kind::chips:
        return chipRow(kivo, line.chipCount);
    case KivoSelectionSummaryLine::Kind::siteCount:
        break;
    }
    return siteCountRow(kivo);
}

}  // namespace

std::optional<QString> kivoAppCountText(const Kivo& kivo, bool dotted) {
    if (kivo.apps.empty()) {
        return std::nullopt;
    }
    const QString count =
        kivo.apps.size() == 1 ? QStringLiteral("1 app") : QStringLiteral("%1 apps").arg(qsizetype(kivo.apps.size()));
    return dotted ? QStringLiteral("\u00B7 ") + count : count;
}

QString kivoSiteCountText(qsizetype count) {
    return count == 1 ? QStringLiteral("1 site") : QStringLiteral("%1 sites").arg(count);
}

double kivoSelectionChipRowWidth(const Kivo& kivo, int chipCount) {
    std::vector<double> widths;
    for (int i = 0; i < chipCount; ++i) {
        widths.push_back(textWidth(kivo.sites[size_t(i)]) + listCardStyle().chipHorizontalPadding);
    }
    const qsizetype hidden = qsizetype(kivo.sites.size()) - chipCount;
    if (hidden > 0) {
        widths.push_back(textWidth(QStringLiteral("+%1").arg(hidden)));
    }
    double width = 0;
    for (double w : widths) {
        width += w;
    }
    if (const auto apps = kivoAppCountText(kivo, true)) {
        width += textWidth(*apps) + (widths.empty() ? 0 : listCardStyle().appTextGap);
    }
    const size_t gaps = widths.empty() ? 0 : widths.size() - 1;
    return width + double(gaps) * listCardStyle().summarySpacing;
}

KivoSelectionSummaryLine kivoSelectionSummaryLine(const Kivo& kivo, double width) {
    using Kind = KivoSelectionSummaryLine::Kind;
    if (kivo.loftPhoneMode.value_or(false)) {
        return {Kind::allowList};
    }
    if (kivo.sites.empty()) {
        return {kivo.apps.empty() ? Kind::noneSelected : Kind::appsOnly};
    }
    // At most eight chips are ever measured, so hundreds of sites cost no more than eight.
    for (int n = std::min(int(kivo.sites.size()), listCardStyle().maxChips); n >= 1; --n) {
        if (kivoSelectionChipRowWidth(kivo, n) <= width) {
            return {Kind::chips, n};
        }
    }
    return {Kind::siteCount};
}

View KivoSelectionSummary(const Kivo& kivo) {
    return GeometryReader([kivo](const GeometryProxy& proxy) {
               return summaryLine(kivo, kivoSelectionSummaryLine(kivo, proxy.size.width()))
                   .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::leading()});
           })
        .frame({.height = listCardStyle().summaryHeight});
}

View KivoListCard(KivoListCardContent content) {
    const Kivo& kivo = content.kivo;
    const DSIcon icon = content.isSyncing ? DSIcon::cloudArrowUp : kivo.isDisabled ? DSIcon::kivoSlash : DSIcon::kivo;
    const Color iconColor = content.isSyncing || !kivo.isDisabled ? DSColor::fgAccent() : DSColor::fgSecondary();
    Views header{DSIconView(icon, listCardStyle().icon).foregroundColor(iconColor),
                 Text(kivo.name.isEmpty() ? kivo.id : kivo.name)
                     .font(DSFont::medium16())
                     .foregroundColor(DSColor::fgPrimary())
                     .lineLimit(1),
                 Spacer(listCardStyle().minTitleGap), PLStatusChip(content.chip.title, content.chip.color)};
    const bool hasMenu = bool(content.menuItems);
    if (hasMenu) {
        // Keeps the title and chip clear of the menu button laid over this corner.
        header.push_back(View(Color::clear()).frame(listCardStyle().menuBox, listCardStyle().menuBox));
    }
    Views rows{HStack(VerticalAlignment::center(), listCardStyle().headerSpacing, std::move(header))
                   .frame({.minHeight = listCardStyle().headerMinHeight})};
    if (content.members) {
        rows.push_back(
            HStack(VerticalAlignment::center(), listCardStyle().rowSpacing,
                   {DSIconView(DSIcon::customSocial, listCardStyle().socialIcon).foregroundColor(DSColor::fgSecondary()),
                    Text(*content.members).font(DSFont::medium14()).foregroundColor(DSColor::fgSecondary())})
                .accessibilityElement(AccessibilityChildBehavior::Combine)
                .padding(edges::leading, listCardStyle().indent));
    }
    rows.push_back(HStack(VerticalAlignment::center(), listCardStyle().rowSpacing,
                          {KivoSelectionSummary(kivo), PLStreak(content.streakDays, listCardStyle().streakIcon)})
                       .padding(edges::leading, listCardStyle().indent));
    if (content.focusSpace > 0) {
        rows.push_back(View(Color::clear()).frame({.height = content.focusSpace}).frame({.maxWidth = kInfinity}));
    }
    const View label = VStack(HorizontalAlignment::leading(), listCardStyle().spacing, std::move(rows))
                           .padding(listCardStyle().padding)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                           .background(View(RoundedRectangle(listCardStyle().radius)).foregroundColor(DSColor::bgSecondary()))
                           .contentShape(RoundedRectangle(listCardStyle().radius));
    View card = Button(label, std::move(content.onOpen)).buttonStyle(buttonstyles::plain()).cursor(CursorShape::PointingHand);
    if (!hasMenu) {
        return card;
    }
    const QString menuLabel = kivo.name + QStringLiteral(" options");
    return ZStack(Alignment::topTrailing(),
                  {std::move(card), KivoMenuButton(KivoMenuButtonStyle::ghost, menuLabel, std::move(content.menuItems))
                                        .padding(EdgeInsets{listCardStyle().menuInset, 0, 0, listCardStyle().menuInset})});
}

}  // namespace plumloft
