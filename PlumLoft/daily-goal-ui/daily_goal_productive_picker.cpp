#include "PlumLoft/daily-goal-ui/daily_goal_productive_picker.h"

#include "PlumLoft/ui-kit/app_accent.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/flow_layout.h"
#include "PlumLoft/ui-kit/site_icon_views.h"
#include "platform/workspace/workspace.h"
#include "viewkit/controls.h"
#include "viewkit/layout.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr char kAppsHeader[] = "Apps on this computer";
constexpr char kSitesHeader[] = "Websites";
constexpr char kAddApp[] = "Add app";
constexpr char kFieldPlaceholder[] = "Add another website";
constexpr char kFieldLabel[] = "Another website";

View checkmarkBadge() {
    return DSIconView(DSIcon::checkmark, 11)
        .foregroundStyle(DSColor::fgPrimary())
        .frame(18, 18)
        .background(Circle().fill(DSColor::fgAccent()));
}

View header(const char* text) {
    return Text(QString::fromUtf8(text)).font(DSFont::medium14()).foregroundStyle(DSColor::fgSecondary());
}

}  // namespace

View DailyGoalProductivePicker::appTile(const DailyGoalProductivePickerModel::AppTile& tile) {
    Views row{AppIconView(tile.bundleId, 26), Text(tile.name)
                                                  .font(DSFont::medium14())
                                                  .foregroundStyle(DSColor::fgPrimary())
                                                  .lineLimit(1)
                                                  .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})};
    if (tile.isProductive) {
        row.push_back(checkmarkBadge());
    }
    const View face =
        HStack(VerticalAlignment::center(), 10, std::move(row))
            .padding(EdgeInsets{0, 12, 0, 12})
            .frame({.maxWidth = kInfinity, .minHeight = 48, .maxHeight = 48})
            .background(
                RoundedRectangle(12).fill(tile.isProductive ? DSColor::bgAccentInverse().opacity(0.55) : DSColor::bgSecondary()))
            .overlay(RoundedRectangle(12).strokeBorder(tile.isProductive ? DSColor::fgAccent() : Color::clear(), 1.5))
            .contentShape(RoundedRectangle(12));
    const QString bundleId = tile.bundleId;
    return Button(face, [this, bundleId] { model_->toggleApp(bundleId); })
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(tile.name)
        .accessibilityAddTraits(tile.isProductive ? traits::selected : traits::none);
}

View DailyGoalProductivePicker::addAppTile() {
    const View face = HStack(VerticalAlignment::center(), 6,
                             {DSIconView(DSIcon::plus, 16), Text(QString::fromUtf8(kAddApp)).font(DSFont::medium14())})
                          .foregroundStyle(DSColor::fgSecondary())
                          .frame({.maxWidth = kInfinity, .minHeight = 48, .maxHeight = 48})
                          .overlay(RoundedRectangle(12).strokeBorder(
                              DSColor::fgQuaternary(), StrokeStyle{1.5, LineCap::Butt, LineJoin::Miter, 10, {5, 4}}))
                          .contentShape(RoundedRectangle(12));
    const std::weak_ptr<DailyGoalProductivePickerModel> model = model_.get();
    const DailyGoalApps::ApplicationChooser chooser = DailyGoalApps::shared()->applicationChooser();
    return Button(face,
                  [model, chooser] {
                      if (const auto picker = model.lock()) {
                          picker->willChooseApplication();
                      }
                      // The chooser answers later, when this picker may be gone.
                      chooser([model](std::optional<QString> bundleId) {
                          if (const auto picker = model.lock()) {
                              picker->applicationChosen(bundleId);
                          }
                      });
                  })
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand);
}

View DailyGoalProductivePicker::siteChip(const DailyGoalProductivePickerModel::SiteChip& chip) {
    Views row{SiteFavicon(chip.host, 18),
              Text(chip.label).font(DSFont::medium14()).foregroundStyle(DSColor::fgPrimary()).lineLimit(1)};
    if (chip.isProductive) {
        row.push_back(checkmarkBadge());
    }
    const View face =
        HStack(VerticalAlignment::center(), 8, std::move(row))
            .padding(EdgeInsets{0, 10, 0, 14})
            .frame({.height = 36})
            .background(Capsule().fill(chip.isProductive ? DSColor::bgAccentInverse().opacity(0.55) : DSColor::bgSecondary()))
            .overlay(Capsule().strokeBorder(chip.isProductive ? DSColor::fgAccent() : Color::clear(), 1.5))
            .contentShape(Capsule());
    const QString host = chip.host;
    return Button(face, [this, host] { model_->toggleSite(host); })
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(chip.label)
        .accessibilityAddTraits(chip.isProductive ? traits::selected : traits::none);
}

View DailyGoalProductivePicker::body() {
    Views tiles;
    for (const auto& tile : model_->appTiles()) {
        tiles.push_back(appTile(tile).id(tile.bundleId));
    }
    if (DailyGoalApps::shared() && DailyGoalApps::shared()->applicationChooser()) {
        tiles.push_back(addAppTile());
    }
    Views chips;
    for (const auto& chip : model_->siteChips()) {
        chips.push_back(siteChip(chip).id(chip.host));
    }
    const GridItem column = GridItem::flexible(10).withSpacing(8);
    const View field = withAppAccent(TextField(QString::fromUtf8(kFieldPlaceholder),
                                               Binding<QString>([this] { return model_->newSite(); },
                                                                [this](QString text) { model_->setNewSite(std::move(text)); }))
                                         .textFieldStyle(TextFieldStyle::Plain)
                                         .font(designFont(15, Font::Weight::Regular))
                                         .foregroundStyle(DSColor::fgPrimary())
                                         .onSubmit([this] { model_->submitNewSite(); })
                                         .padding(EdgeInsets{0, 18, 0, 18})
                                         .frame({.height = 44, .maxWidth = kInfinity})
                                         .background(Capsule().fill(DSColor::bgSecondary()))
                                         .overlay(Capsule().strokeBorder(DSColor::bgTertiary(), 1))
                                         .accessibilityLabel(QString::fromUtf8(kFieldLabel)));
    return VStack(
        HorizontalAlignment::leading(), 20,
        {VStack(HorizontalAlignment::leading(), 10,
                {header(kAppsHeader), LazyVGrid({column, column, column}, std::move(tiles), 8)}),
         VStack(HorizontalAlignment::leading(), 10,
                {header(kSitesHeader), CustomLayout(std::make_shared<WebsitesFlowLayout>(8, 6, false), std::move(chips)),
                 field.padding(edges::top, 4)})});
}

}  // namespace plumloft
