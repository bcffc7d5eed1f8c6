#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "PlumLoft/ui-kit/custom_text_editor.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/dual_option_selector_view.h"
#include "PlumLoft/ui-kit/favicon_key.h"
#include "PlumLoft/ui-kit/favicon_store.h"
#include "PlumLoft/ui-kit/gallery_page.h"
#include "PlumLoft/ui-kit/kit_texts.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/site_icon_views.h"
#include "PlumLoft/ui-kit/square_chrome.h"
#include "PlumLoft/ui-kit/system_controls.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "PlumLoft/ui-kit/websites_pickers.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct GalleryStyleTable {
    double pageSpacing = 16;
    double cardSpacing = 10;
    double cardPadding = 14;
    double cardRadius = 14;
    double noteSize = 11;
    QSizeF pageSize{1180, 780};
};

const GalleryStyleTable& galleryStyle() {
    static const GalleryStyleTable s;
    return s;
}

View row(Views items, double spacing = 10) {
    return HStack(VerticalAlignment::center(), spacing, std::move(items));
}

View column(Views items, double spacing = 10) {
    return VStack(HorizontalAlignment::leading(), spacing, std::move(items));
}

// ---- Tokens ------------------------------------------------------------------------------------------------

View iconsCard() {
    Views icons;
    for (const DSIcon icon : dsicon::allCases()) {
        icons.push_back(DSIconView(icon, 20).foregroundStyle(DSColor::fgPrimary()).help(dsicon::caseName(icon)));
    }
    return GalleryCard(QStringLiteral("DSIcon: all 74"), SystemFlow(12, true, icons), 360);
}

View swatch(const QString& name, const Color& color) {
    return VStack(HorizontalAlignment::center(), 4,
                  {RoundedRectangle(6).fill(color).overlay(RoundedRectangle(6).stroke(DSColor::fgQuaternary(), 1)).frame(44, 28),
                   Text(name).font(designFont(9, Font::Weight::Regular)).foregroundStyle(DSColor::fgSecondary()).lineLimit(1)})
        .frame({.width = 70});
}

View coloursCard() {
    Views swatches;
    for (const auto& named : DSColor::palette()) {
        const QString name = QString::fromLatin1(named.name);
        swatches.push_back(swatch(name, *DSColor::named(QString::fromLatin1(kDesignAssetFolder) + name, ColorScheme::Dark)));
    }
    swatches.push_back(swatch(QStringLiteral("sidebarBackground"), DSColor::sidebarBackground()));
    swatches.push_back(swatch(QStringLiteral("hairline"), DSColor::hairline()));
    Views light;
    for (const auto& named : DSColor::palette()) {
        const QString name = QString::fromLatin1(named.name);
        light.push_back(swatch(name, *DSColor::named(QString::fromLatin1(kDesignAssetFolder) + name, ColorScheme::Light)));
    }
    return GalleryCard(QStringLiteral("DSColor: dark, then light"),
                       column({SystemFlow(6, true, swatches), SystemFlow(6, true, light)}), 380);
}

View fontsCard() {
    struct Sample {
        const char* name;
        const Font& font;
    };
    const Sample samples[] = {
        {"medium26", DSFont::medium26()},     {"semibold24", DSFont::semibold24()}, {"semibold22", DSFont::semibold22()},
        {"medium20", DSFont::medium20()},     {"regular16", DSFont::regular16()},   {"medium16", DSFont::medium16()},
        {"semibold16", DSFont::semibold16()}, {"medium15", DSFont::medium15()},     {"regular14", DSFont::regular14()},
        {"medium14", DSFont::medium14()},     {"semibold14", DSFont::semibold14()}, {"sidebar", DSFont::sidebar()},
        {"regular12", DSFont::regular12()},   {"medium12", DSFont::medium12()},     {"caps", DSFont::caps()}};
    Views lines;
    for (const auto& sample : samples) {
        lines.push_back(Text(QString::fromLatin1(sample.name)).font(sample.font).foregroundStyle(DSColor::fgPrimary()));
    }
    const AppConfig& theme = themeOf({});
    Views classic{Text(QStringLiteral("regularMediumFont")).font(theme.regularMediumFont),
                  Text(QStringLiteral("boldLargeFont")).font(theme.boldLargeFont),
                  Text(QStringLiteral("boldSuperLargeFont")).font(theme.boldSuperLargeFont),
                  Text(QStringLiteral("italicMediumFont")).font(theme.italicMediumFont)};
    Views classicColours;
    for (const auto* colour :
         {&theme.mainThemeBackgroundColor, &theme.lightBackgroundColor, &theme.mainThemeForegroundColor,
          &theme.mainThemeAccentColor, &theme.mainThemeHighlightColor, &theme.mainThemePositiveActionForegroundColor,
          &theme.mainThemeNegativeActionForegroundColor, &theme.grayColor, &theme.darkGrayColor, &theme.secondaryButtonColor}) {
        classicColours.push_back(Circle().fill(**colour).frame(16, 16));
    }
    return column(
        {GalleryCard(QStringLiteral("DSFont"), column(lines, 2), 280),
         GalleryCard(QStringLiteral("AppConfig"),
                     column({column(classic, 2).foregroundStyle(*theme.mainThemeDarkForegroundColor), row(classicColours, 6)})
                         .padding(10)
                         .background(RoundedRectangle(10).fill(*theme.mainThemeBackgroundColor)),
                     280)});
}

View tokensPage() {
    return GalleryColumns({{iconsCard()}, {coloursCard()}, {fontsCard()}});
}

// ---- Buttons, switches, modifiers, selector and editor -------------------------------------------------

class ButtonsPage final : public Component {
public:
    View body() override {
        Views pills48;
        Views pills36;
        for (const auto& [kind, name] :
             {std::pair{PLPillKind::primary, "Primary"}, std::pair{PLPillKind::secondary, "Secondary"},
              std::pair{PLPillKind::secondaryAccent, "Accent"}, std::pair{PLPillKind::tertiary, "Tertiary"}}) {
            pills48.push_back(Button(QString::fromLatin1(name), [] {}).buttonStyle(PLPillButtonStyle(kind, 48)));
            pills36.push_back(Button(QString::fromLatin1(name), [] {}).buttonStyle(PLPillButtonStyle(kind, 36)));
        }
        const View pills = GalleryCard(QStringLiteral("PLPillButtonStyle, PLAddButton, PLCircleIconButton"),
                                       column({row(pills48, 8), row(pills36, 8),
                                               row({PLAddButton(QStringLiteral("Add website"), PLPillKind::primary, [] {}),
                                                    PLAddButton(QStringLiteral("Add app"), PLPillKind::tertiary, [] {}),
                                                    PLCircleIconButton(DSIcon::close, QStringLiteral("Close"), 32, [] {}),
                                                    PLCircleIconButton(DSIcon::pencil, QStringLiteral("Rename"), 40, [] {})})}),
                                       520);
        const View switches = GalleryCard(
            QStringLiteral("PLSwitchStyle, PLToggleRow"),
            column({row({Toggle(QStringLiteral("On"), on_.binding()).toggleStyle(PLSwitchStyle()).labelsHidden(),
                         Toggle(QStringLiteral("Off"), off_.binding()).toggleStyle(PLSwitchStyle()).labelsHidden()}),
                    PLCard(0, {PLToggleRow(QStringLiteral("Sounds"), std::nullopt, DSIcon::bell, on_.binding()), PLRowDivider(16),
                               PLToggleRow(QStringLiteral("Allow forgot passcode"),
                                           QStringLiteral(
                                               "If a passcode is forgotten, you can reset it by wiping your PlumLoft settings."),
                                           std::nullopt, off_.binding())})}),
            520);
        const View modifiers = GalleryCard(
            QStringLiteral("handCursor, brandedFocusRing, Rotated"),
            row({brandedFocusRing(Button(Text(QStringLiteral("Focused ring")).padding(8), [] {})
                                      .buttonStyle(buttonstyles::plain())
                                      .foregroundStyle(DSColor::fgPrimary())
                                      .accessibilityIdentifier(QStringLiteral("gallery.focusRing")),
                                  8, 1),
                 handCursor(Text(QStringLiteral("Hand cursor")).foregroundStyle(DSColor::fgSecondary())),
                 Rotated(DSIconView(DSIcon::arrowRight, 20).foregroundStyle(DSColor::fgPrimary()), Angle::fromRadians(M_PI)),
                 Rotated(Text(QStringLiteral("45°"))
                             .padding(4)
                             .background(Capsule().fill(DSColor::bgTertiary()))
                             .foregroundStyle(DSColor::fgPrimary()),
                         Angle::degrees(45))},
                16),
            520);
        const View selector = GalleryCard(
            QStringLiteral("DualOptionSelectorView"),
            row({DualOptionSelectorView(QStringLiteral("Block"), QStringLiteral("Allow"), left_.binding(), 180, 32),
                 DualOptionSelectorView(QStringLiteral("Contains"), QStringLiteral("Exact"), right_.binding(), 200, 32)})
                .padding(10)
                .background(RoundedRectangle(10).fill(*themeOf(environment()).mainThemeBackgroundColor)),
            440);
        const View editor = GalleryCard(QStringLiteral("CustomTextEditor"),
                                        CustomTextEditor({.text = notes_.binding(),
                                                          .font = DSFont::regular14(),
                                                          .textColor = DSColor::fgPrimary().resolved(ColorScheme::Dark),
                                                          .backgroundColor = DSColor::bgSecondary().resolved(ColorScheme::Dark),
                                                          .onReturnKey = [] {}})
                                            .frame({.height = 90})
                                            .clipShape(RoundedRectangle(10)),
                                        440);
        return GalleryColumns({{pills, switches, modifiers}, {selector, editor}});
    }

private:
    State<bool> on_{this, true};
    State<bool> off_{this, false};
    State<bool> left_{this, false};
    State<bool> right_{this, true};
    State<QString> notes_{this, QStringLiteral("The page kept opening itself.\nShift-Return breaks the line; Return sends.")};
};

// ---- Pages, bars, cards and rows -----------------------------------------------------------------------

View pagesPage() {
    const View title = GalleryCard(
        QStringLiteral("PLPageTitle, PLTopBar"),
        column({PLPageTitle(QStringLiteral("Websites"), PLAddButton(QStringLiteral("Add"), PLPillKind::primary, [] {})),
                PLTopBar(
                    QStringLiteral("Websites"), [] {},
                    Text(QStringLiteral("Work")).font(DSFont::medium16()).foregroundStyle(DSColor::fgPrimary()),
                    WebsitesMenuButton(QStringLiteral("Group menu"), [] { return std::vector<WebsitesMenuEntry>(); }))
                    .background(DSColor::bgSecondary())}),
        520);
    const View card = GalleryCard(
        QStringLiteral("PLCard, PLListRow, PLRowDivider"),
        PLCard(0,
               {PLListRow(
                    {.icon = DSIcon::sliders, .title = QStringLiteral("Customize lock"), .showsChevron = true, .action = [] {}}),
                PLRowDivider(50),
                PLListRow({.icon = DSIcon::clock,
                           .title = QStringLiteral("Unlock time"),
                           .value = QStringLiteral("5 minutes"),
                           .showsChevron = true,
                           .action = [] {}}),
                PLRowDivider(0), PLListRow({.title = QStringLiteral("Title only"), .action = [] {}})}),
        520);
    const View sidebar = GalleryCard(
        QStringLiteral("PLSidebarRow"),
        column({PLSidebarRow(PLSidebarLeading::icon(DSIcon::house), QStringLiteral("Home"), std::nullopt, true),
                PLSidebarRow(PLSidebarLeading::icon(DSIcon::goal), QStringLiteral("Daily goal"), QStringLiteral("2h"), false),
                PLSidebarRow(PLSidebarLeading::dot(DSColor::fgPositive()), QStringLiteral("Work"), QStringLiteral("12"), false),
                PLSidebarRow(PLSidebarLeading::dot(DSColor::fgWarning()), QStringLiteral("A group with a long name that is cut"),
                             QStringLiteral("3"), true)},
               2)
            .padding(8)
            .background(DSColor::sidebarBackground())
            // Sidebars only ever sit in the main window, which is always dark.
            .colorScheme(ColorScheme::Dark),
        260);
    Views sections;
    for (int i = 1; i <= 3; ++i) {
        sections.push_back(PLCard(
            16, {Text(QStringLiteral("Section %1").arg(i)).font(DSFont::medium15()).foregroundStyle(DSColor::fgPrimary())}));
    }
    const View page = GalleryCard(QStringLiteral("PLPage"), PLPage(220, sections).frame(300, 260), 330);
    return GalleryColumns({{title, card}, {sidebar, page}});
}

// ---- Chips, choices and icons --------------------------------------------------------------------------

// A store that finds one icon in its cache: the icons of the gallery and of the tests come from disk, not the web.
class SampleFavicons {
public:
    SampleFavicons() {
        FaviconStore::Options options;
        options.cacheDirectory = dir_.path();
        QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xE8, 0x5D, 0x3F));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, 64, 64), 14, 14);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(32, 32), 16, 16);
        p.end();
        icon.save(QDir(dir_.path()).filePath(favicon::cacheFileName(QStringLiteral("example.com"))), "PNG");
        store_ = std::make_unique<FaviconStore>(options);
    }
    FaviconStore& store() { return *store_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<FaviconStore> store_;
};

FaviconStore& sampleFavicons() {
    static SampleFavicons favicons;
    return favicons.store();
}

class ChipsPage final : public Component {
public:
    View body() override {
        const View chips = GalleryCard(
            QStringLiteral("PLStatusChip, PLDomainChip, PLStreak, PLCaps"),
            column(
                {row({PLStatusChip(QStringLiteral("Active"), DSColor::fgPositive()),
                      PLStatusChip(QStringLiteral("Paused"), DSColor::fgWarning()),
                      PLStatusChip(QStringLiteral("Blocked"), DSColor::fgNegative())}),
                 row({PLDomainChip(QStringLiteral("example.com")),
                      PLDomainChip(QStringLiteral("a-very-long-subdomain.of-some-website.example.org")).frame({.width = 160})}),
                 row({PLStreak(12, 18), PLStreak(1, 14), GalleryNote(QStringLiteral("0 days: nothing")), PLStreak(0, 18)}),
                 row({PLCaps(QStringLiteral("Today"), DSColor::fgSecondary()),
                      PLCaps(QStringLiteral("Insights"), DSColor::fgAccent())})}),
            460);
        const View choices =
            GalleryCard(QStringLiteral("PLSegmentedChoice, PLFieldStyle"),
                        column({PLSegmentedChoice<int>(
                                    {{0, QStringLiteral("Daily")}, {1, QStringLiteral("Weekly")}, {2, QStringLiteral("Monthly")}},
                                    period_.binding())
                                    .frame({.width = 340}),
                                PLFieldStyle(TextField(QStringLiteral("Group name"), name_.binding())).frame({.width = 340}),
                                PLFieldStyle(TextField(QStringLiteral("Placeholder"), empty_.binding())).frame({.width = 340})}),
                        460);
        const View icons = GalleryCard(
            QStringLiteral("SiteFavicon, AppIconView"),
            row({SiteFavicon(QStringLiteral("https://www.example.com/path"), 28, &sampleFavicons()),
                 SiteFavicon(QStringLiteral("news.example.org"), 28, &sampleFavicons()),
                 SiteFavicon(QStringLiteral("localhost"), 28, &sampleFavicons()), SiteFavicon(QString(), 28, &sampleFavicons()),
                 SiteFavicon(QStringLiteral("example.com"), 44, &sampleFavicons()),
                 AppIconView(QStringLiteral("not.installed.app"), 28)}),
            460);
        return GalleryColumns({{chips, icons}, {choices}});
    }

private:
    State<int> period_{this, 1};
    State<QString> name_{this, QStringLiteral("Work")};
    State<QString> empty_{this};
};

// ---- Websites controls ---------------------------------------------------------------------------------

class WebsitesControlsPage final : public Component {
public:
    View body() override {
        const std::vector<WebsitesOption> options{{0, QStringLiteral("1 open")},
                                                  {1, QStringLiteral("3 opens")},
                                                  {2, QStringLiteral("5 opens")},
                                                  {3, QStringLiteral("Custom")}};
        const View pickers = GalleryCard(
            QStringLiteral("WebsitesPickerRow, WebsitesOptionList, WebsitesMenuButton"),
            column({PLCard(0, {WebsitesPickerRow(QStringLiteral("Daily opens"), options, opens_.binding()), PLRowDivider(16),
                               WebsitesPickerRow(QStringLiteral("Unlock time"), options, opens_.binding(),
                                                 QStringLiteral("12 minutes"))}),
                    row({WebsitesOptionList(options, opens_.get(), [this](int index) { opens_ = index; }),
                         WebsitesMenuButton(QStringLiteral("Group menu"), [] { return std::vector<WebsitesMenuEntry>(); })},
                        16)}),
            460);
        Views domains;
        for (const char* domain :
             {"youtube.com", "news.example.org", "reddit.com", "x.com", "instagram.com", "a-long-domain-name.example"}) {
            domains.push_back(PLDomainChip(QString::fromLatin1(domain)));
        }
        const View fields = GalleryCard(
            QStringLiteral("WebsitesNumberField, WebsitesDayPicker, WebsitesSheetHeader, WebsitesFlow"),
            column({PLCard(0, {WebsitesNumberField(QStringLiteral("Custom"), custom_.binding(), 1, 998, QStringLiteral("opens")),
                               WebsitesNumberField(QString(), seconds_.binding(), 0, 59, QStringLiteral("seconds"))}),
                    WebsitesDayPicker(days_.binding(), 36),
                    WebsitesSheetHeader(QStringLiteral("Lock settings"), [] {}).background(DSColor::bgSecondary()),
                    WebsitesFlow(8, 8, false, domains).frame({.width = 330}),
                    WebsitesFlow(8, 8, true, domains).frame({.width = 330}),
                    websitesShake(PLStatusChip(QStringLiteral("Shaken, at rest"), DSColor::fgAccent()), 1)}),
            460);
        return GalleryColumns({{pickers}, {fields}});
    }

private:
    State<int> opens_{this, 1};
    State<int> custom_{this, 12};
    State<int> seconds_{this, 30};
    State<DayFlags> days_{this, DayFlags{DayFlags::monday, DayFlags::wednesday, DayFlags::friday}};
};

// ---- Settings-window controls, classic rows, tiles -----------------------------------------------------

class SettingsControlsPage final : public Component {
public:
    View body() override {
        const QStringList lengths{QStringLiteral("30 seconds"), QStringLiteral("1 minute"), QStringLiteral("5 minutes")};
        const View system = GalleryCard(
            QStringLiteral("SystemSmallPillStyle, SystemMenuPicker, SystemValueRow"),
            PLCard(0, {SystemValueRow(
                           QStringLiteral("Browser extension"), std::nullopt,
                           handCursor(Button(QStringLiteral("Add extension"), [] {}).buttonStyle(SystemSmallPillStyle()))),
                       PLRowDivider(16),
                       SystemValueRow(
                           QStringLiteral("Timer"),
                           QStringLiteral("A long explanation under the title wraps onto a second line instead of being cut."),
                           SystemMenuPicker(QStringLiteral("Timer"), lengths, length_.get(), [this](int i) { length_ = i; })),
                       PLRowDivider(16),
                       SystemValueRow(QStringLiteral("Out of range"), std::nullopt,
                                      SystemMenuPicker(QStringLiteral("Timer"), lengths, -1, [](int) {}))}),
            460);
        Views icons;
        for (const DSIcon icon : {DSIcon::laptop, DSIcon::phone, DSIcon::kivo, DSIcon::bell, DSIcon::book, DSIcon::leaf,
                                  DSIcon::moon, DSIcon::sun, DSIcon::target, DSIcon::key}) {
            icons.push_back(DSIconView(icon, 22)
                                .foregroundStyle(DSColor::fgSecondary())
                                .padding(6)
                                .background(Circle().fill(DSColor::bgTertiary())));
        }
        const View flow = GalleryCard(
            QStringLiteral("SystemFlow, formatCountdown"),
            column({SystemFlow(8, true, icons).frame({.width = 260}), SystemFlow(8, false, icons).frame({.width = 260}),
                    row({Text(formatCountdown(45)), Text(formatCountdown(3599)), Text(formatCountdown(3600)),
                         Text(formatCountdown(90061))})
                        .font(DSFont::regular14())
                        .monospacedDigit()
                        .foregroundStyle(DSColor::fgPrimary())}),
            460);
        const AppConfig& theme = themeOf(environment());
        const View classic = GalleryCard(
            QStringLiteral("ExpandableSettingTopView, SettingToggleView, ToggleInfoButton"),
            column({ExpandableSettingTopView(
                        QStringLiteral("Lock Settings Passcode:"),
                        QStringLiteral("After setting a passcode, you will require to enter it each time you open the settings."),
                        SettingToggleView(classicOn_.binding())),
                    ExpandableSettingTopView(QStringLiteral("Strict block:"), QStringLiteral("Blocks without a way to unlock."),
                                             SettingToggleView(classicOff_.binding()))})
                .padding(12)
                .background(RoundedRectangle(16).fill(*theme.lightBackgroundColor))
                .padding(8)
                .background(*theme.mainThemeBackgroundColor),
            460);
        const View tiles = GalleryCard(
            QStringLiteral("SquareChrome, SquarePill"),
            row({SquareChrome({.background = DSColor::bgSecondary(),
                               .title = QStringLiteral("Lock settings"),
                               .titleColor = DSColor::fgPrimary(),
                               .status = QStringLiteral("Passcode + Timer"),
                               .statusColor = DSColor::fgSecondary(),
                               .top = SquarePill(QStringLiteral("On"), DSColor::fgPrimary())})
                     .frame({.width = 200}),
                 SquareChrome({.background = DSColor::bgAccentInverse(),
                               .title = QStringLiteral("Blocking disabled"),
                               .titleColor = DSColor::fgPrimary(),
                               .status = QStringLiteral("Cancel"),
                               .statusColor = DSColor::fgAccent(),
                               .top = DSAssetView(QStringLiteral("ds-shield-slash"), 28).foregroundStyle(DSColor::fgSecondary())})
                     .frame({.width = 200})}),
            460);
        return GalleryColumns({{system, flow}, {classic, tiles}});
    }

private:
    State<int> length_{this, 1};
    State<bool> classicOn_{this, true};
    State<bool> classicOff_{this, false};
};

}  // namespace

View GalleryCard(const QString& title, View content, std::optional<double> width) {
    const auto& s = galleryStyle();
    View card = VStack(HorizontalAlignment::leading(), s.cardSpacing, {PLCaps(title, DSColor::fgTertiary()), std::move(content)})
                    .padding(s.cardPadding);
    if (width) {
        card = card.frame({.width = *width, .alignment = Alignment::topLeading()});
    }
    return card.overlay(RoundedRectangle(s.cardRadius).stroke(DSColor::fgQuaternary(), 1));
}

View GalleryColumns(std::vector<Views> columns) {
    const auto& s = galleryStyle();
    Views stacks;
    for (auto& c : columns) {
        stacks.push_back(VStack(HorizontalAlignment::leading(), s.pageSpacing, std::move(c)));
    }
    return HStack(VerticalAlignment::top(), s.pageSpacing, stacks)
        .padding(s.pageSpacing)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .background(DSColor::bgPrimary().ignoresSafeArea());
}

View GalleryNote(const QString& text) {
    return Text(text).font(designFont(galleryStyle().noteSize, Font::Weight::Regular)).foregroundStyle(DSColor::fgTertiary());
}

std::vector<GalleryPage> kitGalleryPages() {
    const QSizeF size = galleryStyle().pageSize;
    return {
        {QStringLiteral("Kit: tokens"), size, [] { return tokensPage(); }},
        {QStringLiteral("Kit: buttons and switches"), size, [] { return Make<ButtonsPage>(); }},
        {QStringLiteral("Kit: pages and rows"), size, [] { return pagesPage(); }},
        {QStringLiteral("Kit: chips and icons"), size, [] { return Make<ChipsPage>(); }},
        {QStringLiteral("Kit: websites controls"), size, [] { return Make<WebsitesControlsPage>(); }},
        {QStringLiteral("Kit: settings controls"), size, [] { return Make<SettingsControlsPage>(); }},
    };
}

}  // namespace plumloft
