#include "PlumLoft/kivo-settings-ui/kivo_schedule_section.h"

#include <algorithm>

#include "PlumLoft/kivo-settings-ui/kivo_schedule_card.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_editor_view.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_edits.h"
#include "PlumLoft/kivo-settings-ui/kivo_schedule_kind_picker.h"
#include "PlumLoft/kivo-settings-ui/kivo_section_card.h"
#include "PlumLoft/kivo-settings-ui/kivo_time_interval_view.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_rows.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/run_loop.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ScheduleSectionStyle {
    double spacing = 8;
    double emptySpacing = 2;
    double rowSpacing = 10;
    double rowPadding = 4;
    double textSpacing = 2;
    double dot = 10;
    double chevron = 11;
    double barPadding = 4;
    TimeInterval editorDelay = 0.3;
};

const ScheduleSectionStyle& scheduleSectionStyle() {
    static const ScheduleSectionStyle shared;
    return shared;
}

QString sectionKindTitle(ScheduleKind kind) {
    return kind == ScheduleKind::breakTime ? QStringLiteral("Break") : QStringLiteral("Full block");
}

}  // namespace

QString KivoScheduleSheet::id() const {
    return kind == Case::edit ? scheduleEditSheetId(windowKind, interval.id) : QStringLiteral("chooseKind");
}

std::optional<Kivo> kivoScheduleWindowSaved(const Kivo& kivo, ScheduleKind kind, const ScheduleInterval& window, bool isNew) {
    return saveScheduleWindow(kivo, false, kind, window, isNew).record;
}

std::optional<Kivo> kivoScheduleWindowRemoved(const Kivo& kivo, ScheduleKind kind, const QString& windowId) {
    if (!kivoScheduleWindowDeletable(kivo, kind)) {
        return std::nullopt;
    }
    Kivo edited = kivo;
    auto& list = kind == ScheduleKind::breakTime ? edited.breakIntervalsRaw : edited.blockIntervalsRaw;
    std::vector<ScheduleInterval> windows = list.value_or(std::vector<ScheduleInterval>{});
    if (std::erase_if(windows, [&](const ScheduleInterval& w) { return w.id == windowId; }) == 0) {
        return std::nullopt;
    }
    list = std::move(windows);
    return edited;
}

bool kivoScheduleWindowDeletable(const Kivo& kivo, ScheduleKind kind) {
    return kind == ScheduleKind::breakTime || kivo.blockIntervals().size() > 1;
}

KivoScheduleSection::KivoScheduleSection(Binding<Kivo> kivo) : kivo_(std::move(kivo)) {}

void KivoScheduleSection::write(const std::optional<Kivo>& edited) {
    if (edited) {
        kivo_.set(*edited);
    }
}

View KivoScheduleSection::windowRow(ScheduleKind kind, const ScheduleInterval& window) {
    const AppConfig& theme = themeOf(environment());
    const QString title = sectionKindTitle(kind);
    const QString detail = kivoScheduleWindowText(window);
    const auto sheet = sheet_.binding();
    return Button(HStack(VerticalAlignment::center(), scheduleSectionStyle().rowSpacing,
                         {View(Circle())
                              .foregroundColor(kind == ScheduleKind::breakTime ? DSColor::fgQuaternary() : DSColor::fgWarning())
                              .frame(scheduleSectionStyle().dot, scheduleSectionStyle().dot),
                          VStack(HorizontalAlignment::leading(), scheduleSectionStyle().textSpacing,
                                 {Text(title).font(theme.mediumBoldFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
                                  Text(detail).font(theme.regularSmallFont).foregroundColor(*theme.grayColor)}),
                          Spacer(),
                          View(Image::system(QStringLiteral("chevron.right")))
                              .font(Font::system(scheduleSectionStyle().chevron, Font::Weight::Semibold))
                              .foregroundColor(*theme.grayColor)})
                      .padding(edges::vertical, scheduleSectionStyle().rowPadding)
                      .contentShape(Rectangle()),
                  [sheet, kind, window] { sheet.set(KivoScheduleSheet::edit(kind, window, false)); })
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(title + QStringLiteral(", ") + detail);
}

View KivoScheduleSection::sheetContent(const KivoScheduleSheet& sheet) {
    const auto state = sheet_.binding();
    const auto close = [state] { state.set(std::nullopt); };
    if (sheet.kind == KivoScheduleSheet::Case::chooseKind) {
        return Make<KivoScheduleKindPicker>(
            kivo_.get().isSingleAllDayInterval(), std::function<void(ScheduleKind)>([state](ScheduleKind kind) {
                state.set(std::nullopt);
                RunLoop::main().postAfter(scheduleSectionStyle().editorDelay, [state, kind] {
                    state.set(KivoScheduleSheet::edit(kind, ScheduleInterval::defaultInterval(kind), true));
                });
            }),
            std::function<void()>(close));
    }
    const ScheduleKind kind = sheet.windowKind;
    std::function<void(ScheduleInterval)> onDelete;
    if (!sheet.isNew) {
        onDelete = [this, state, kind](ScheduleInterval window) {
            write(kivoScheduleWindowRemoved(kivo_.get(), kind, window.id));
            state.set(std::nullopt);
        };
    }
    return Make<KivoScheduleEditorView>(
        kind, !sheet.isNew && kivoScheduleWindowDeletable(kivo_.get(), kind),
        std::function<void(ScheduleInterval)>([this, state, kind, isNew = sheet.isNew](ScheduleInterval window) {
            write(kivoScheduleWindowSaved(kivo_.get(), kind, window, isNew));
            state.set(std::nullopt);
        }),
        onDelete, std::function<void()>(close), sheet.interval);
}

View KivoScheduleSection::body() {
    const AppConfig& theme = themeOf(environment());
    const Kivo kivo = kivo_.get();
    const auto sheet = sheet_.binding();
    Views content;
    if (kivo.blockIntervals().empty() && kivo.breakIntervals().empty()) {
        content.push_back(VStack(HorizontalAlignment::leading(), scheduleSectionStyle().emptySpacing,
                                 {Text(QStringLiteral("Add a Time Window"))
                                      .font(theme.mediumBoldFont)
                                      .foregroundColor(*theme.mainThemeDarkForegroundColor),
                                  Text(QStringLiteral("Set when Kivo should block apps"))
                                      .font(theme.regularSmallFont)
                                      .foregroundColor(*theme.grayColor)}));
    } else {
        // An every-day all-day block makes the bar one solid line; it says nothing the row does not.
        if (!(kivo.containsAllDayInterval() && kivo.breakIntervals().empty())) {
            content.push_back(KivoTimeIntervalView(theme, kivo.blockIntervals(), kivo.breakIntervals(), {0, 6, 12, 18, 24},
                                                   shortWeekdaySymbols())
                                  .padding(edges::vertical, scheduleSectionStyle().barPadding));
            content.push_back(
                View(Rectangle()).foregroundColor(*theme.darkGrayColor).frame({.height = 1, .maxWidth = kInfinity}));
        }
        Views rows;
        for (const auto& [kind, window] : kivoScheduleWindowItems(kivo)) {
            rows.push_back(windowRow(kind, window).id(rawValue(kind) + QLatin1Char('-') + window.id));
        }
        content.push_back(VStack(HorizontalAlignment::leading(), 0, std::move(rows)));
    }
    content.push_back(Button(setuprows::addButtonLabel(QStringLiteral("Add Time Window"))
                                 .font(theme.mediumBoldFont)
                                 .foregroundColor(*theme.mainThemeForegroundColor),
                             [sheet] { sheet.set(KivoScheduleSheet::chooseKind()); })
                          .buttonStyle(buttonstyles::plain())
                          .cursor(CursorShape::PointingHand));
    // The older pages that place the card are dark; its theme colours are made for that.
    return KivoSectionCard(QStringLiteral("Schedule"),
                           VStack(HorizontalAlignment::leading(), scheduleSectionStyle().spacing, std::move(content)))
        .colorScheme(ColorScheme::Dark)
        .sheet<KivoScheduleSheet>(
            sheet, [](const KivoScheduleSheet& s) { return s.id(); },
            [this](const KivoScheduleSheet& s) { return sheetContent(s); });
}

}  // namespace plumloft
