#pragma once

#include <functional>

#include "viewkit/component.h"

namespace plumloft {

// The card that offers to report a problem with the accessory; the whole row is the button.
viewkit::View KivoReportIssueCard(std::function<void()> onTap);

// Hosts the application's bug-report flow in the look of the Kivo sheets: 640 points square with a close button.
// The flow is made once, when the sheet first shows, so each opening starts a fresh report.
class KivoReportIssueSheet : public viewkit::Component {
public:
    KivoReportIssueSheet(std::function<viewkit::View()> makeReportFlow, std::function<void()> onClose);
    viewkit::View body() override;

private:
    std::function<viewkit::View()> makeReportFlow_;
    std::function<void()> onClose_;
    viewkit::Retained<std::optional<viewkit::View>> flow_;
};

}  // namespace plumloft
