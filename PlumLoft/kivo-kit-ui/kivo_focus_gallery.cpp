#include "PlumLoft/kivo-kit-ui/kivo_focus_gallery.h"

#include "PlumLoft/kivo-kit-ui/kivo_focus_card.h"
#include "PlumLoft/kivo-kit-ui/kivo_focus_controls.h"
#include "PlumLoft/kivo-kit-ui/kivo_list_card.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/clock.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

// A starter that always offers and starts nothing: the gallery shows the controls, not sessions.
class GalleryFocusStarter final : public KivoFocusStarter {
public:
    bool canOfferFocus(const Kivo&, Date) const override { return true; }
    void startFocus(const QString&, qint64, const QString&) override {}
};

Kivo galleryKivo(const char* location) {
    Kivo kivo;
    kivo.id = QStringLiteral("PL-A1B2C3D4E5F6");
    kivo.name = QStringLiteral("Desk");
    kivo.locationTypeRaw = QString::fromLatin1(location);
    return kivo;
}

View focusSheetEntry(Kivo kivo, bool mayChange) {
    const auto engine = std::make_shared<ObservableObject>();
    return Make<KivoFocusSheet>(
        engine, std::function<std::optional<Kivo>(const QString&)>([kivo](const QString&) { return std::optional<Kivo>(kivo); }),
        kivo.id, mayChange ? std::function<void(bool)>([](bool) {}) : std::function<void(bool)>(), std::function<void()>([] {}));
}

}  // namespace

std::vector<GalleryEntry> kivoFocusControlsGalleryEntries() {
    const auto top = [](View view) {
        return VStack({std::move(view), Spacer()}).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    };
    return {
        {QStringLiteral("Kivo focus: length sheet"),
         [top] {
             return top(Make<KivoFocusLengthSheet>(kivoFocusLengthChoices(galleryKivo("workspace")),
                                                   std::function<void(qint64)>([](qint64) {}), std::function<void()>([] {})));
         }},
        {QStringLiteral("Kivo focus: length sheet, bedroom"),
         [top] {
             return top(Make<KivoFocusLengthSheet>(kivoFocusLengthChoices(galleryKivo("bedroom")),
                                                   std::function<void(qint64)>([](qint64) {}), std::function<void()>([] {})));
         }},
        {QStringLiteral("Kivo focus: sheet, holds off"), [top] { return top(focusSheetEntry(galleryKivo("bedroom"), true)); }},
        {QStringLiteral("Kivo focus: sheet, running"),
         [top] {
             Kivo kivo = galleryKivo("workspace");
             KivoFocusSession session;
             session.id = QStringLiteral("S1");
             session.startedAt = wholeSeconds(Clock::current().now());
             session.endsAt = session.startedAt + 25 * 60;
             session.lengthMinutes = 25;
             kivo.focusSession = session;
             return top(focusSheetEntry(kivo, true));
         }},
        {QStringLiteral("Kivo focus: start pill on a card"),
         [top] {
             const Kivo kivo = galleryKivo("workspace");
             return top(Make<KivoCardFocusStart>(kivo, std::make_shared<GalleryFocusStarter>(),
                                                 std::function<View(double)>([kivo](double room) {
                                                     KivoListCardContent content;
                                                     content.kivo = kivo;
                                                     content.chip = {QStringLiteral("In range"), DSColor::fgPositive()};
                                                     content.focusSpace = room;
                                                     return KivoListCard(std::move(content));
                                                 }),
                                                 Clock::current().now())
                            .frame({.width = 592})
                            .padding(24)
                            .background(DSColor::bgPrimary())
                            .preferredColorScheme(ColorScheme::Dark));
         }},
    };
}

std::vector<GalleryEntry> kivoFocusGalleryEntries() {
    using Kind = KivoFocusMoment::Kind;
    const auto entry = [](const char* title, std::function<KivoFocusMoment()> make) {
        return GalleryEntry{
            QString::fromLatin1(title), [make] {
                return VStack({kivoFocusPanelCard(make(), {}), Spacer()}).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
            }};
    };
    const auto base = [](Kind kind) {
        KivoFocusMoment moment;
        moment.kind = kind;
        moment.kivoId = QStringLiteral("PL-A1B2C3D4E5F6");
        moment.sessionId = QStringLiteral("S1");
        moment.title = QStringLiteral("Desk");
        return moment;
    };
    return {
        entry("Kivo focus: running",
              [base] {
                  KivoFocusMoment m = base(Kind::running);
                  m.endsAt = Clock::current().now().addingTimeInterval(25 * 60);
                  m.body = QStringLiteral("Apps on Desk are blocked.");
                  m.stop = true;
                  return m;
              }),
        entry("Kivo focus: rest of day",
              [base] {
                  KivoFocusMoment m = base(Kind::running);
                  m.endsAt = Clock::current().now().addingTimeInterval(6 * 3600);
                  m.headline = QStringLiteral("Rest of day");
                  m.body = QStringLiteral("Apps unblock at midnight.");
                  return m;
              }),
        entry("Kivo focus: break",
              [base] {
                  KivoFocusMoment m = base(Kind::breakTime);
                  m.since = Clock::current().now().addingTimeInterval(-300);
                  m.lengths = {25, 50};
                  return m;
              }),
        entry("Kivo focus: ended", [base] { return base(Kind::ended); }),
        entry("Kivo focus: not started", [base] { return base(Kind::notStarted); }),
        entry("Kivo focus: offer",
              [base] {
                  KivoFocusMoment m = base(Kind::offer);
                  m.lengths = {25, -1};
                  return m;
              }),
    };
}

}  // namespace plumloft
