#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/foundation/date.h"
#include "viewkit/component.h"

namespace plumloft {

class KivoScanDebugSession;

// The scan debug page: how often each Kivo in radio range advertises and how its signal behaves, measured by a
// scanner of the page's own, with the ranging window sizes the slowest rate suggests and the report to copy.
// Scanning starts when the page appears (unless the user stopped it before) and stops when it goes.
class KivoScanDebugView : public viewkit::Component {
public:
    // On the radio and the second-scanner probe start-up installed.
    KivoScanDebugView();
    // On a session made elsewhere (the gallery, tests).
    explicit KivoScanDebugView(std::shared_ptr<KivoScanDebugSession> session);

    viewkit::View body() override;

private:
    viewkit::StateObject<KivoScanDebugSession> session_;
    viewkit::State<Date> now_;
    viewkit::State<std::optional<QString>> chartKivoId_{this};
};

}  // namespace plumloft
