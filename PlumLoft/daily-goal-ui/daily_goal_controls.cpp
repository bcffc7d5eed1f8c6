#include "PlumLoft/daily-goal-ui/daily_goal_controls.h"

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/ui-kit/favicon_store.h"
#include "PlumLoft/ui-kit/site_icons.h"
#include "PlumLoft/ui-kit/websites_controls.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft::daily_goal_controls {

using namespace viewkit;

namespace {

struct ControlsStyle {
    double rowMinHeight = 52;
    double rowWithSubtitleMinHeight = 60;
    double rowInset = 16;
    double sheetHeaderHeight = 56;
    double sheetFooterHeight = 68;
    Color divider = Color::white(1, 0.07);
};

const ControlsStyle& style() {
    static const ControlsStyle shared;
    return shared;
}

class PillStyle final : public ButtonStyle {
public:
    PillStyle(PillKind kind, double height) : kind_(kind), height_(height) {}
    View makeBody(const ButtonConfiguration& configuration, const EnvironmentValues&) const override {
        const bool large = height_ >= 48;
        const Color& fill = kind_ == PillKind::primary    ? DSColor::bgAccent()
                            : kind_ == PillKind::tertiary ? DSColor::bgTertiary()
                                                          : DSColor::bgSecondary();
        const Color& text =
            kind_ == PillKind::primary || kind_ == PillKind::secondary ? DSColor::fgPrimary() : DSColor::fgAccent();
        return configuration.label.font(designFont(large ? 16 : 14, Font::Weight::Semibold))
            .foregroundStyle(text)
            .lineLimit(1)
            .padding(EdgeInsets{0, 16, 0, 16})
            .frame({.minHeight = height_, .maxHeight = height_})
            .background(Capsule().fill(fill))
            .contentShape(Capsule())
            .opacity(configuration.isPressed ? 0.8 : 1.0);
    }

private:
    PillKind kind_;
    double height_;
};

View titleColumn(const QString& title, const std::optional<QString>& subtitle) {
    Views lines{Text(title).font(designFont(15, Font::Weight::Regular)).foregroundStyle(DSColor::fgPrimary())};
    if (subtitle) {
        lines.push_back(Text(*subtitle)
                            .font(designFont(13, Font::Weight::Regular))
                            .foregroundStyle(DSColor::fgSecondary())
                            .fixedSize(false, true));
    }
    return VStack(HorizontalAlignment::leading(), 2, std::move(lines))
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

View rowFrame(View content, bool hasSubtitle) {
    return content.padding(EdgeInsets{hasSubtitle ? 10.0 : 0.0, style().rowInset, hasSubtitle ? 10.0 : 0.0, style().rowInset})
        .frame({.maxWidth = kInfinity,
                .minHeight = hasSubtitle ? style().rowWithSubtitleMinHeight : style().rowMinHeight,
                .alignment = Alignment::leading()});
}

// The favicon of one host, or its letter until the store has the icon.
class SiteIconView final : public Component {
public:
    SiteIconView(QString host, double size) : host_(std::move(host)), size_(size) {}
    View body() override {
        (*model_)->show(host_);
        const QString key = (*model_)->currentKey();
        View face;
        if (const std::optional<QImage> image = (*model_)->image()) {
            face = Image(*image).resizable().scaledToFit();
        } else {
            face = Text(SiteFaviconModel::placeholderLetter(key))
                       .font(designFont(SiteFaviconModel::placeholderFontSize(size_) * 0.6, Font::Weight::Medium))
                       .foregroundStyle(DSColor::fgSecondary())
                       .frame(size_, size_)
                       .background(DSColor::bgTertiary());
        }
        return face.frame(size_, size_)
            .clipShape(RoundedRectangle(SiteFaviconModel::cornerRadius(size_)))
            .accessibilityHidden()
            .onDisappear([this] { (*model_)->hide(); });
    }

private:
    QString host_;
    double size_;
    ObservedObject<FaviconStore> store_{this, std::shared_ptr<FaviconStore>(std::shared_ptr<void>(), &FaviconStore::shared())};
    Retained<std::unique_ptr<SiteFaviconModel>> model_{std::make_unique<SiteFaviconModel>(FaviconStore::shared())};
};

}  // namespace

View iconView(DSIcon icon, double side) {
    return Image(dsicon::imageName(icon))
        .renderingMode(Image::RenderingMode::Template)
        .resizable()
        .scaledToFit()
        .frame(side, side);
}

View page(double width, Views content) {
    return ScrollView(VStack(HorizontalAlignment::leading(), 20, std::move(content))
                          .frame({.width = width, .alignment = Alignment::topLeading()})
                          .padding(EdgeInsets{8, 0, 40, 0})
                          .frame({.maxWidth = kInfinity}))
        .background(View(DSColor::bgPrimary()).ignoresSafeArea());
}

View pageTitle(const QString& title, View trailing) {
    return HStack(
        VerticalAlignment::center(), 12,
        {Text(title).font(DSFont::medium26()).foregroundStyle(DSColor::fgPrimary()).accessibilityAddTraits(traits::header),
         Spacer(), std::move(trailing)});
}

View rowDivider(double inset) {
    return View(style().divider).frame({.height = 1, .maxWidth = kInfinity}).padding(edges::leading, inset);
}

std::shared_ptr<const ButtonStyle> pillButtonStyle(PillKind kind, double height) {
    return std::make_shared<PillStyle>(kind, height);
}

View circleIconButton(DSIcon icon, const QString& label, double size, std::function<void()> action) {
    const View face = iconView(icon, size * 0.56)
                          .foregroundStyle(DSColor::fgSecondary())
                          .frame(size, size)
                          .background(Circle().fill(DSColor::bgSecondary()))
                          .contentShape(Circle());
    return Button(face, std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(label);
}

View roundBackButton(const QString& label, std::function<void()> action) {
    const View face = iconView(DSIcon::arrowRight, 16)
                          .rotationEffect(Angle::degrees(180))
                          .foregroundStyle(DSColor::fgSecondary())
                          .frame(36, 36)
                          .background(Circle().fill(DSColor::bgSecondary()))
                          .contentShape(Circle());
    return Button(face, std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(label);
}

View toggleRow(const QString& title, const std::optional<QString>& subtitle, Binding<bool> isOn) {
    return rowFrame(
        HStack(
            VerticalAlignment::center(), 12,
            {titleColumn(title, subtitle),
             Toggle(title, std::move(isOn)).toggleStyle(togglestyles::switchStyle()).labelsHidden().accessibilityLabel(title)}),
        subtitle.has_value());
}

View valueRow(const QString& title, const std::optional<QString>& subtitle, View trailing) {
    return rowFrame(HStack(VerticalAlignment::center(), 12, {titleColumn(title, subtitle), std::move(trailing)}),
                    subtitle.has_value());
}

View listRow(const QString& title, const QString& value, std::function<void()> action) {
    const View face =
        HStack(VerticalAlignment::center(), 8,
               {Text(title).font(designFont(15, Font::Weight::Regular)).foregroundStyle(DSColor::fgPrimary()), Spacer(),
                Text(value).font(designFont(15, Font::Weight::Regular)).foregroundStyle(DSColor::fgSecondary()).lineLimit(1),
                View(Image::system(QStringLiteral("chevron.right")))
                    .foregroundStyle(DSColor::fgTertiary())
                    .font(Font::system(12, Font::Weight::Semibold))})
            .padding(EdgeInsets{0, style().rowInset, 0, style().rowInset})
            .frame({.maxWidth = kInfinity, .minHeight = style().rowMinHeight})
            .contentShape(Rectangle());
    return Button(face, std::move(action)).buttonStyle(buttonstyles::plain()).cursor(CursorShape::PointingHand);
}

View menuPicker(const QString& title, const QStringList& options, int selection, std::function<void(int)> onSelect) {
    const QString current = selection >= 0 && selection < options.size() ? options.at(selection) : QString();
    const View label = HStack(VerticalAlignment::center(), 6,
                              {Text(current).font(designFont(14, Font::Weight::Medium)).foregroundStyle(DSColor::fgPrimary()),
                               View(Image::system(QStringLiteral("chevron.up")))
                                   .font(Font::system(8, Font::Weight::Bold))
                                   .foregroundStyle(DSColor::fgAccent())
                                   .overlay(View(Image::system(QStringLiteral("chevron.down")))
                                                .font(Font::system(8, Font::Weight::Bold))
                                                .foregroundStyle(DSColor::fgAccent())
                                                .offset(0, 7))
                                   .offset(0, -3)})
                           .padding(EdgeInsets{5, 10, 5, 10})
                           .background(RoundedRectangle(8).fill(DSColor::bgTertiary()));
    auto shared = std::make_shared<std::function<void(int)>>(std::move(onSelect));
    return Menu(label,
                [options, selection, shared] {
                    std::vector<MenuItem> items;
                    for (int i = 0; i < options.size(); ++i) {
                        items.push_back(MenuItem::item(options.at(i), [shared, i] { (*shared)(i); }).checked(i == selection));
                    }
                    return items;
                })
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(title)
        .accessibilityValue(current);
}

View dayPicker(Binding<DayFlags> selected, double size) {
    const std::vector<DayFlags>& days = websitesPickerDays();
    const QStringList& letters = websitesDayLetters();
    const QStringList names = websitesDayAccessibilityNames();
    Views buttons;
    for (size_t i = 0; i < days.size(); ++i) {
        const DayFlags day = days[i];
        const bool on = (selected.get() & day) == day;
        const View face = Text(letters.at(int(i)))
                              .font(designFont(14, Font::Weight::Medium))
                              .foregroundStyle(on ? DSColor::fgPrimary() : DSColor::fgSecondary())
                              .frame(size, size)
                              .background(Circle().fill(on ? DSColor::bgAccent() : DSColor::bgTertiary()))
                              .contentShape(Circle());
        buttons.push_back(Button(face,
                                 [selected, day] {
                                     if (const auto next = websitesDayToggled(selected.get(), day)) {
                                         selected.set(*next);
                                     }
                                 })
                              .buttonStyle(buttonstyles::plain())
                              .cursor(CursorShape::PointingHand)
                              .accessibilityLabel(names.value(int(i)))
                              .accessibilityAddTraits(on ? traits::selected : traits::none));
    }
    return HStack(VerticalAlignment::center(), 12, std::move(buttons));
}

View sheet(const QString& title, double width, double maxHeight, View content, std::function<void()> onClose) {
    const View header =
        HStack(VerticalAlignment::center(), 12,
               {Text(title).font(DSFont::semibold16()).foregroundStyle(DSColor::fgPrimary()), Spacer(),
                Button(Text(QStringLiteral("Close")).font(DSFont::medium14()).foregroundStyle(DSColor::fgSecondary()), onClose)
                    .buttonStyle(buttonstyles::plain())
                    .cursor(CursorShape::PointingHand)
                    .keyboardShortcut(KeyboardShortcut::cancelAction())})
            .padding(EdgeInsets{0, 24, 0, 24})
            .frame({.height = style().sheetHeaderHeight});
    const View footer = HStack(VerticalAlignment::center(), 0,
                               {Spacer(), Button(Text(QStringLiteral("Done")), onClose)
                                              .buttonStyle(pillButtonStyle(PillKind::primary, 36))
                                              .cursor(CursorShape::PointingHand)
                                              .keyboardShortcut(KeyboardShortcut::defaultAction())})
                            .padding(EdgeInsets{0, 24, 0, 24})
                            .frame({.height = style().sheetFooterHeight});
    return VStack(HorizontalAlignment::leading(), 0,
                  {header, ScrollView(std::move(content)).frame({.idealHeight = maxHeight, .maxHeight = maxHeight}).clipped(),
                   footer})
        .frame({.width = width})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .preferredColorScheme(ColorScheme::Dark)
        .colorScheme(ColorScheme::Dark);
}

View siteIcon(const QString& host, double size) {
    return Make<SiteIconView>(host, size);
}

View appIcon(const QString& bundleId, double size) {
    DailyGoalApps* apps = DailyGoalApps::shared();
    if (apps) {
        if (const std::optional<QIcon> icon = applicationIcon(apps->workspace(), bundleId)) {
            const QImage image = icon->pixmap(int(size * 2), int(size * 2)).toImage();
            if (!image.isNull()) {
                return Image(image).resizable().scaledToFit().frame(size, size).accessibilityHidden();
            }
        }
    }
    return iconView(DSIcon::laptop, size * 0.7).foregroundStyle(DSColor::fgSecondary()).frame(size, size).accessibilityHidden();
}

}  // namespace plumloft::daily_goal_controls
