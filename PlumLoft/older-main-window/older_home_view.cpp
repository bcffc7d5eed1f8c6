#include "PlumLoft/older-main-window/older_home_view.h"

#include <algorithm>
#include <cmath>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/days_between.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/request_review_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "viewkit/controls.h"
#include "viewkit/presentation.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct OlderHomeStyle {
    double sidebarMinWidth = 250;
    double sidebarIdealWidth = 288;
    double sidebarMaxWidth = 380;
    double logoSize = 30;
    double headerIcon = 13;
    double addSize = 18;
    double addRadius = 5;
    double addIcon = 10;
    double badgeRadius = 8;
    double rowIcon = 15;
    double arrowIcon = 9;
    double kivoDot = 8;
    double dotSize = 15;
    double dotSpacing = 20;
    double fieldWidth = 200;
    double fieldHeight = 40;
    double fieldRadius = 5;
    double cancelBottom = 25;
    double kivoMessageWidth = 360;
};

const OlderHomeStyle& olderHomeStyle() {
    static const OlderHomeStyle s;
    return s;
}

template <typename T>
std::shared_ptr<T> unowned(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<T>(), &object);
}

View templateAsset(const QString& name, double side, const Color& tint) {
    return Image(name)
        .renderingMode(Image::RenderingMode::Template)
        .resizable()
        .scaledToFit()
        .frame(side, side)
        .foregroundColor(tint);
}

View plainButton(View label, std::function<void()> action) {
    return handCursor(Button(std::move(label), std::move(action)).buttonStyle(buttonstyles::plain()));
}

// A row the sidebar selects: the whole row takes the click, and the selected one lies on a soft highlight.
View selectable(const AppConfig& theme, View row, bool selected, std::function<void()> choose) {
    return plainButton(std::move(row)
                           .padding(edges::horizontal, 8)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                           .background(RoundedRectangle(6).fill(selected ? theme.lightBackgroundColor.get() : Color::clear()))
                           .contentShape(Rectangle()),
                       std::move(choose))
        .accessibilityAddTraits(selected ? traits::selected : traits::none);
}

View labelledRow(const AppConfig& theme, View icon, const QString& title) {
    return HStack(
               VerticalAlignment::center(), std::nullopt,
               {std::move(icon), Text(title).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor)})
        .padding(edges::vertical, 4);
}

View symbol(const AppConfig& theme, const QString& name) {
    return View(Image::system(name)).foregroundColor(*theme.mainThemeDarkForegroundColor);
}

View sectionHeader(const AppConfig& theme, View icon, const QString& title, const QString& addLabel, std::function<void()> add) {
    const auto& s = olderHomeStyle();
    const View plus = ZStack({RoundedRectangle(s.addRadius).fill(*theme.mainThemeForegroundColor).frame(s.addSize, s.addSize),
                              templateAsset(QStringLiteral("custom_plus"), s.addIcon, *theme.mainThemeDarkForegroundColor)});
    return HStack(VerticalAlignment::center(), std::nullopt,
                  {std::move(icon), Text(title).font(theme.smallBoldFont).foregroundColor(*theme.grayColor), Spacer(),
                   plainButton(plus, std::move(add)).accessibilityLabel(addLabel).padding(edges::trailing, 8)})
        .padding(edges::vertical, 5);
}

Color kivoDotColor(const AppConfig& theme, OlderKivoDot dot) {
    switch (dot) {
    case OlderKivoDot::positive:
        return *theme.mainThemePositiveActionForegroundColor;
    case OlderKivoDot::negative:
        return *theme.mainThemeNegativeActionForegroundColor;
    case OlderKivoDot::highlight:
        return *theme.mainThemeHighlightColor;
    case OlderKivoDot::gray:
        break;
    }
    return *theme.grayColor;
}

Binding<bool> flag(Published<bool>& published) {
    Published<bool>* target = &published;
    return Binding<bool>([target] { return target->get(); }, [target](bool value) { target->set(value); });
}

// Underlined white words in the surrounding font: the older design's links.
View whiteLink(const QString& title, const Font& font, std::function<void()> action) {
    return plainButton(Text(title).font(font.underline()).foregroundColor(Color::white()).fixedSize(), std::move(action));
}

}  // namespace

OlderHomeView::OlderHomeView(std::shared_ptr<OlderHomeModel> model, RizovOdurivState* engine, RizovOdurivGlobalSettings* settings,
                             PasswordGateManager* gate, Pages pages)
    : model_(this, std::move(model)),
      engine_(this, unowned(*engine)),
      settings_(this, unowned(*settings)),
      gate_(this, unowned(*gate)),
      pages_(std::move(pages)),
      kivoChanges_(this, pages_.kivoChanges) {}

View OlderHomeView::sidebar() {
    const auto& s = olderHomeStyle();
    const AppConfig& theme = themeOf(environment());
    OlderHomeModel& home = *model_;
    const SelectedPage selected = home.selectedPage.get();
    const auto& groups = engine_->rizovOdurivInstances.get();
    const Date now = Clock::current().now();
    const int today = Calendar::current().weekday(now);

    Views groupRows;
    for (size_t i = 0; i < groups.size(); ++i) {
        const RizovOdurivInstance& group = groups[i];
        Views days;
        for (const OlderWeekdayLetter& letter : olderWeekdayStrip(group.schedule.daysActive, group.isActiveNow(), today)) {
            const bool isToday = letter.look == OlderWeekdayLetter::Look::today;
            days.push_back(Text(letter.letter)
                               .font(isToday ? theme.regularSmallFont.bold() : theme.regularSmallFont)
                               .foregroundColor(isToday ? *theme.mainThemeForegroundColor
                                                : letter.look == OlderWeekdayLetter::Look::active ? *theme.grayColor
                                                                                                  : *theme.darkGrayColor));
        }
        const QString summary = group.summaryText();
        const bool noneSelected = summary == QLatin1String("None Selected");
        Views second;
        if (noneSelected) {
            second.push_back(templateAsset(QStringLiteral("custom_warning"), s.headerIcon, *theme.mainThemeAccentColor));
            second.push_back(Text(summary).font(theme.regularSmallFont).foregroundColor(*theme.mainThemeAccentColor));
        } else {
            second.push_back(Text(summary).font(theme.regularSmallFont).foregroundColor(*theme.grayColor).lineLimit(1));
        }
        second.push_back(Spacer());
        const int streak = daysBetween(group.streakStart, now, settings_->startOfDayHour.get());
        if (const auto text = olderStreakText(streak)) {
            second.push_back(Text(*text).font(theme.regularSmallFont).foregroundColor(*theme.lightGrayColor));
            second.push_back(templateAsset(QStringLiteral("custom_up_arrow"), s.arrowIcon, *theme.lightGrayColor));
        }
        const View badge =
            templateAsset(QStringLiteral("custom_shield"), s.headerIcon, *theme.mainThemeDarkForegroundColor)
                .padding(4)
                .background(
                    RoundedRectangle(s.badgeRadius).fill(group.isDisabled ? *theme.grayColor : *theme.mainThemeForegroundColor));
        const View row = VStack(HorizontalAlignment::leading(), 6,
                                {HStack(VerticalAlignment::center(), std::nullopt,
                                        {badge,
                                         Text(olderGroupTitle(group, int(i)))
                                             .font(theme.regularMediumFont)
                                             .foregroundColor(*theme.mainThemeDarkForegroundColor)
                                             .lineLimit(1),
                                         Spacer(), HStack(VerticalAlignment::top(), 3, std::move(days))}),
                                 HStack(VerticalAlignment::center(), std::nullopt, std::move(second))})
                             .padding(edges::vertical, 4);
        const bool isSelected = selected.kind == SelectedPage::Kind::instanceSettings && selected.groupIndex == int(i);
        groupRows.push_back(selectable(theme, row, isSelected, [model = model_.get(), id = group.id] {
                                model->selectGroup(id);
                            }).accessibilityLabel(olderGroupTitle(group, int(i))));
    }
    if (!engine_->groupOverlapsMessage.get().isEmpty()) {
        groupRows.push_back(Text(engine_->groupOverlapsMessage.get())
                                .font(theme.regularSmallFont)
                                .foregroundColor(*theme.mainThemeDarkForegroundColor)
                                .fixedSize(false, true));
    }

    Views kivoRows;
    const std::vector<OlderKivoRow> kivos = pages_.kivoRows ? pages_.kivoRows() : std::vector<OlderKivoRow>{};
    for (const OlderKivoRow& kivo : kivos) {
        const View row = HStack(VerticalAlignment::center(), 8,
                                {Circle().fill(kivoDotColor(theme, olderKivoDot(kivo.status))).frame(s.kivoDot, s.kivoDot),
                                 VStack(HorizontalAlignment::leading(), 1,
                                        {Text(kivo.name)
                                             .font(theme.regularMediumFont)
                                             .foregroundColor(*theme.mainThemeDarkForegroundColor)
                                             .lineLimit(1),
                                         Text(kivo.subtitle).font(theme.regularSmallFont).foregroundColor(*theme.grayColor)}),
                                 Spacer()})
                             .padding(edges::vertical, 2);
        const bool isSelected = selected.kind == SelectedPage::Kind::kivo && selected.kivoId == kivo.id;
        kivoRows.push_back(selectable(theme, row, isSelected,
                                      [model = model_.get(), id = kivo.id] { model->selectPage(SelectedPage::kivo(id)); }));
    }
    if (kivos.empty()) {
        kivoRows.push_back(Text(QStringLiteral("Pair a Kivo to block by where you are."))
                               .font(theme.regularSmallFont)
                               .foregroundColor(*theme.grayColor)
                               .fixedSize(false, true));
    }

    const auto pageRow = [&](SelectedPage::Kind kind, View icon, const QString& title) {
        return selectable(theme, labelledRow(theme, std::move(icon), title), selected.kind == kind,
                          [model = model_.get(), kind] { model->selectPage(SelectedPage::of(kind)); })
            .accessibilityLabel(title);
    };
    Views closing;
    if (home.shouldShowReviewView.get()) {
        closing.push_back(
            HStack(VerticalAlignment::center(), std::nullopt,
                   {templateAsset(QStringLiteral("custom_star"), s.rowIcon, *theme.mainThemeDarkForegroundColor),
                    Make<RequestReviewView>().onAppear([] { Logger::logPlainEvent(QStringLiteral("showHomeReview")); })})
                .padding(edges::vertical, 4));
    }
    closing.push_back(
        pageRow(SelectedPage::Kind::reportBug, symbol(theme, QStringLiteral("ladybug")), QStringLiteral("Report a Bug")));
    closing.push_back(
        plainButton(
            labelledRow(theme, templateAsset(QStringLiteral("custom_like"), s.rowIcon, *theme.mainThemeDarkForegroundColor),
                        QStringLiteral("Share Feedback"))
                .padding(edges::horizontal, 8),
            [model = model_.get()] { model->openFeedbackSurvey(); })
            .accessibilityLabel(QStringLiteral("Share Feedback")));
    closing.push_back(
        plainButton(
            labelledRow(theme, templateAsset(QStringLiteral("custom_shield"), s.rowIcon, *theme.mainThemeDarkForegroundColor),
                        QStringLiteral("Check Browser Permissions"))
                .padding(edges::horizontal, 8),
            [model = model_.get()] { model->checkBrowserPermissions(); })
            .accessibilityLabel(QStringLiteral("Check Browser Permissions"))
            .accessibilityAddTraits(home.showPermissionsView.get() ? traits::selected : traits::none));
    if (home.showPermissionsView.get() && pages_.permissionsPanel) {
        closing.push_back(pages_.permissionsPanel());
    }
    closing.push_back(pageRow(SelectedPage::Kind::globalSettings,
                              templateAsset(QStringLiteral("custom_settings"), s.rowIcon, *theme.mainThemeDarkForegroundColor),
                              QStringLiteral("Settings")));

    Views list{sectionHeader(theme, templateAsset(QStringLiteral("custom_shield"), s.headerIcon, *theme.grayColor),
                             QStringLiteral("Pause Groups"), QStringLiteral("Create new group"),
                             [model = model_.get()] { model->createGroup(); })};
    for (View& row : groupRows) {
        list.push_back(std::move(row));
    }
    list.push_back(sectionHeader(theme,
                                 View(Image::system(QStringLiteral("dot.radiowaves.left.and.right")))
                                     .font(Font::system(11))
                                     .foregroundColor(*theme.grayColor),
                                 QStringLiteral("Kivos"), QStringLiteral("Add Kivo"),
                                 [model = model_.get()] { model->addKivo(); }));
    for (View& row : kivoRows) {
        list.push_back(std::move(row));
    }
    list.push_back(
        Text(QStringLiteral("Tools")).font(theme.smallBoldFont).foregroundColor(*theme.grayColor).padding(edges::top, 8));
    list.push_back(pageRow(SelectedPage::Kind::kivoScan, symbol(theme, QStringLiteral("waveform.badge.magnifyingglass")),
                           QStringLiteral("Kivo scan")));
    list.push_back(pageRow(SelectedPage::Kind::urlTester, symbol(theme, QStringLiteral("checkmark.circle.badge.questionmark")),
                           QStringLiteral("Test URLs")));
    list.push_back(Spacer(8));
    for (View& row : closing) {
        list.push_back(std::move(row));
    }

    const View logo =
        HStack(
            VerticalAlignment::center(), std::nullopt,
            {Image(QStringLiteral("tower/PlumLoftTransparentBG")).resizable().scaledToFit().frame(s.logoSize, s.logoSize),
             Text(QStringLiteral("PlumLoft")).font(theme.boldSuperLargeFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
             Spacer()})
            .padding(EdgeInsets{10, 16, 10, 16});
    return VStack(HorizontalAlignment::leading(), 0,
                  {logo, ScrollView(VStack(HorizontalAlignment::leading(), 2, std::move(list)).padding(edges::horizontal, 10))})
        .frame({.width = std::clamp(s.sidebarIdealWidth, s.sidebarMinWidth, s.sidebarMaxWidth), .maxHeight = kInfinity})
        .background(View(*theme.mainThemeBackgroundColor).ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

View OlderHomeView::passcodeScreen() {
    const auto& s = olderHomeStyle();
    const AppConfig& theme = themeOf(environment());
    OlderHomeModel& home = *model_;
    const int typed = int(home.passcode.get().size());
    Views dots;
    for (int i = 0; i < OlderHomeModel::kPasscodeLength; ++i) {
        dots.push_back(
            Circle().fill(i < typed ? *theme.mainThemeForegroundColor : Color::gray().opacity(0.3)).frame(s.dotSize, s.dotSize));
    }
    Views column{
        Spacer(),
        Text(QStringLiteral("Enter Passcode")).font(theme.boldLargeFont).foregroundColor(*theme.mainThemeAccentColor).padding(),
        HStack(VerticalAlignment::center(), s.dotSpacing, std::move(dots)).padding()};
    if (*home.checkingPasscode) {
        column.push_back(
            Text(QStringLiteral("Checking…")).font(theme.regularSmallFont).foregroundColor(*theme.mainThemeForegroundColor));
    } else if (const auto result = home.passcodeResult()) {
        column.push_back(
            *result ? Text(QStringLiteral("Access Granted ✅")).font(theme.regularSmallFont).foregroundColor(Color::green())
                    : Text(QStringLiteral("Incorrect Passcode ❌"))
                          .font(theme.regularSmallFont)
                          .foregroundColor(*theme.mainThemeNegativeActionForegroundColor));
    }
    OlderHomeModel* model = model_.get().get();
    column.push_back(SecureField(QString(), Binding<QString>([model] { return model->passcode.get(); },
                                                             [model](QString text) { model->setPasscode(text); }))
                         .textFieldStyle(TextFieldStyle::Plain)
                         .font(Font::system(20))
                         .foregroundColor(Color::white())
                         .multilineTextAlignment(TextAlignment::Center)
                         .frame(s.fieldWidth, s.fieldHeight)
                         .background(Color::white().opacity(0.2))
                         .clipShape(RoundedRectangle(s.fieldRadius))
                         .accessibilityIdentifier(QStringLiteral("olderHome.passcode"))
                         .padding());
    if (settings_->allowForgotPasscodeEnabled.get()) {
        column.push_back(
            whiteLink(QStringLiteral("Forgot Password - Reset all settings (total wipe)"), environment().font,
                      [model] { model->requestReset(); })
                .alert(QStringLiteral("Erase all settings?"), flag(model->showResetAlert),
                       {AlertButton::cancel(QStringLiteral("No - do not erase")),
                        AlertButton::destructive(QStringLiteral("Erase all settings"), [model] { model->confirmErase(); })},
                       QStringLiteral("This will erase all PlumLoft's settings, group data and password. This action cannot "
                                      "be undone. Continue?")));
    }
    column.push_back(Spacer());
    column.push_back(whiteLink(QStringLiteral("Cancel"), environment().font, [model] {
                         model->cancelLock(true);
                     }).padding(edges::bottom, s.cancelBottom));
    return VStack(HorizontalAlignment::center(), std::nullopt, std::move(column));
}

View OlderHomeView::lockTimerScreen() {
    const AppConfig& theme = themeOf(environment());
    const long long seconds = std::llround(gate_->currDisabledTime.get());
    OlderHomeModel* model = model_.get().get();
    return VStack(HorizontalAlignment::center(), std::nullopt,
                  {Spacer(),
                   Text(QStringLiteral("Disabled for %1s").arg(seconds))
                       .font(theme.boldLargeFont)
                       .foregroundColor(*theme.mainThemeAccentColor)
                       .padding(),
                   Spacer(),
                   Button(Text(QStringLiteral("Cancel")).font(environment().font.underline()).foregroundColor(Color::white()),
                          [model] { model->cancelLock(true); })
                       .buttonStyle(buttonstyles::plain())
                       .padding(edges::bottom, olderHomeStyle().cancelBottom)});
}

View OlderHomeView::kivoLockScreen() {
    const AppConfig& theme = themeOf(environment());
    OlderHomeModel* model = model_.get().get();
    return VStack(
        HorizontalAlignment::center(), 12,
        {Spacer(),
         View(Image::system(QStringLiteral("lock.fill"))).font(Font::system(28)).foregroundColor(*theme.mainThemeAccentColor),
         Text(gate_->kivoLockTitle.get())
             .font(theme.boldLargeFont)
             .foregroundColor(*theme.mainThemeAccentColor)
             .multilineTextAlignment(TextAlignment::Center),
         Text(gate_->kivoLockMessage.get())
             .font(theme.regularMediumFont)
             .foregroundColor(*theme.grayColor)
             .multilineTextAlignment(TextAlignment::Center)
             .frame({.maxWidth = olderHomeStyle().kivoMessageWidth}),
         Spacer(), whiteLink(QStringLiteral("OK"), environment().font, [model] {
                       model->cancelLock(false);
                   }).padding(edges::bottom, olderHomeStyle().cancelBottom)});
}

View OlderHomeView::detail() {
    const AppConfig& theme = themeOf(environment());
    View content;
    switch (model_->detail()) {
    case HomeDetail::passcode:
        content = HStack({Spacer(), passcodeScreen(), Spacer()});
        break;
    case HomeDetail::lockTimer:
        content = HStack({Spacer(), lockTimerScreen(), Spacer()});
        break;
    case HomeDetail::kivoLock:
        content = HStack({Spacer(), kivoLockScreen(), Spacer()});
        break;
    case HomeDetail::page:
        content = pages_.page ? pages_.page(model_->selectedPage.get(), model_->isNewGroupSelected.get()) : View(EmptyView());
        break;
    }
    return std::move(content)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(View(*theme.mainThemeBackgroundColor).ignoresSafeArea());
}

View OlderHomeView::body() {
    OlderHomeModel* model = model_.get().get();
    View window;
    if (model->showingAlwaysOn.get() && pages_.alwaysOnPrompt) {
        window = VStack({Spacer(), HStack({Spacer(), pages_.alwaysOnPrompt(flag(model->showingAlwaysOn)), Spacer()}), Spacer()})
                     .background(View(*themeOf(environment()).mainThemeBackgroundColor).ignoresSafeArea());
    } else {
        window = HStack(VerticalAlignment::top(), 0, {sidebar(), detail()});
    }
    View shown = std::move(window).onAppear([this, model] {
        if (!*appeared_) {
            appeared_ = true;
        }
        model->handleAppear(true);
    });
    // The lock timer counts down one second a tick, while the window is shown.
    shown = std::move(shown).onReceive(TimerPublisher::every(1), [model](Date) { model->tick(); });
    if (pages_.kivoPairing) {
        auto pairing = pages_.kivoPairing;
        shown = std::move(shown).sheet(flag(model->showKivoPairing), [pairing, model] {
            return pairing([model](QString id) {
                model->showKivoPairing.set(false);
                model->selectPage(SelectedPage::kivo(std::move(id)));
            });
        });
    }
    return shown.preferredColorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
