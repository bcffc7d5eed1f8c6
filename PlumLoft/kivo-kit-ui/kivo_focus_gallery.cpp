#include "PlumLoft/kivo-kit-ui/kivo_focus_gallery.h"

#include "PlumLoft/kivo-kit-ui/kivo_focus_card.h"
#include "platform/foundation/clock.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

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
