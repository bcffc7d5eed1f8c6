#pragma once

// The chrome of the Kivo sheets, reused by other sheets: a dark fixed-width frame, a header with a centred
// title and a close button, a scroll container that shrinks to short content, the "Done" footer and row, and
// full-width pills.
//
//   KivoSheetFrame(400, {KivoSheetHeader("Members", close), Make<KivoSheetScroll>(560, rows), KivoSheetDoneFooter(close)})

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "viewkit/component.h"
#include "viewkit/view.h"

namespace plumloft::viewkit {
class ButtonStyle;
}

namespace plumloft {

// The close icon of the Kivo sheets: `size` points in a `box`-point square that is all hit area.
viewkit::View kivoCloseIcon(double size, double box);

// Leading-aligned content 16 points apart, padded 24 points, `width` wide, on bgPrimary, in the dark scheme.
viewkit::View KivoSheetFrame(double width, viewkit::Views content);

// A 52-point header: the title centred, `leading` at the left and a close button at the right that Escape
// presses.
viewkit::View KivoSheetHeader(const QString& title, std::function<void()> onClose, viewkit::View leading = {});

// A vertical scroll view as tall as its content, but never taller than `maxHeight` (which it takes until the
// content has been measured).
class KivoSheetScroll : public viewkit::Component {
public:
    KivoSheetScroll(double maxHeight, viewkit::View content);
    viewkit::View body() override;

    // The height the scroll view takes for a measured content height.
    static double heightFor(double maxHeight, std::optional<double> contentHeight);

private:
    double maxHeight_;
    viewkit::View content_;
    viewkit::State<std::optional<double>> contentHeight_{this};
};

// A divider over a 48-point primary "Done" pill that Return presses.
viewkit::View KivoSheetDoneFooter(std::function<void()> action);
// A trailing 36-point primary "Done" pill that Return presses.
viewkit::View KivoSheetDoneRow(std::function<void()> action);
// A full-width pill in `style`.
viewkit::View KivoSheetPill(const QString& title, std::shared_ptr<const viewkit::ButtonStyle> style,
                            std::function<void()> action);
// fgPrimary on a bgNegative capsule `height` high.
std::shared_ptr<const viewkit::ButtonStyle> KivoDestructivePillStyle(double height);

}  // namespace plumloft
