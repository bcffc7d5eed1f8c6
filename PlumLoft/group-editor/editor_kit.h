#pragma once

// The redesign's page scaffolding and controls as the group editor draws them: top bar, page column, cards and
// list rows, the sheet header, pill buttons, the segmented choice, the text field and the menu button. Every
// size, font and colour comes from the design tokens.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/websites_controls.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"

namespace plumloft::editorkit {

enum class PillKind { primary, secondary, secondaryAccent, tertiary };

// A capsule of `height` with the kind's fill and text colour; pressed pills dim.
std::shared_ptr<const viewkit::ButtonStyle> pillButtonStyle(PillKind kind, double height);
// The destructive pill: the negative colour on its own soft fill.
std::shared_ptr<const viewkit::ButtonStyle> destructivePillStyle(double height);
// A title stretched to its button's full width, centred.
viewkit::View fullWidthButtonLabel(const QString& title);

// The page's top bar: a back control ("‹ backTitle") at the leading edge, `center` in the middle and
// `trailing` (may be empty) at the trailing edge.
viewkit::View topBar(const QString& backTitle, std::function<void()> onBack, viewkit::View center, viewkit::View trailing);
// A scrolling column `width` wide, centred in the window.
viewkit::View page(double width, viewkit::View content);
// A card: `padding` around the content on a rounded `bgSecondary` fill, as wide as the column.
viewkit::View card(double padding, viewkit::View content);
// A hairline inset by `inset` on the leading side.
viewkit::View rowDivider(double inset);
// The full-width line between rows of a card: 1 point of white at 7%.
viewkit::View separatorLine();
// A clickable row: icon, title, the value (secondary, one line) and a chevron.
viewkit::View listRow(DSIcon icon, const QString& title, const QString& value, bool showsChevron, std::function<void()> action);
// A sheet's header bar: the title centred and a close control ("Close") that answers Escape.
viewkit::View sheetHeader(const QString& title, std::function<void()> onClose);
// A pill with the plus icon and a title.
viewkit::View addButton(const QString& title, PillKind kind, std::function<void()> action);
// The kit's text field: regular 16 on a rounded `bgTertiary` fill, 40 points high.
viewkit::View styledField(viewkit::View field);

// A segmented control over `titles`; the segment at `selectedIndex` shows selected, a click writes its index.
viewkit::View segmentedChoice(const std::vector<QString>& titles, viewkit::Binding<int> selectedIndex);
template <typename T>
viewkit::View segmentedChoice(const std::vector<std::pair<T, QString>>& options, viewkit::Binding<T> selection) {
    std::vector<QString> titles;
    std::vector<T> values;
    for (const auto& [value, title] : options) {
        values.push_back(value);
        titles.push_back(title);
    }
    viewkit::Binding<int> index(
        [selection, values] {
            for (size_t i = 0; i < values.size(); ++i) {
                if (values[i] == selection.get()) {
                    return int(i);
                }
            }
            return -1;
        },
        [selection, values](int i) {
            if (i >= 0 && size_t(i) < values.size()) {
                selection.set(values[size_t(i)]);
            }
        });
    return segmentedChoice(titles, index);
}

// A picker row: the title, then the value (`valueOverride`, else the label of the option whose index is the
// selection) with an up-down chevron; a click opens the options, and choosing one writes its index.
viewkit::View pickerRow(const QString& title, const std::vector<WebsitesOption>& options, viewkit::Binding<int> selection,
                        const std::optional<QString>& valueOverride = std::nullopt);
// Seven round day buttons, Sunday first ("Su", "M", …); a click adds or removes its day, never the last one.
viewkit::View dayPicker(viewkit::Binding<DayFlags> days, double size);

// A switch row with a title and an optional subtitle.
viewkit::View toggleRow(const QString& title, const std::optional<QString>& subtitle, viewkit::Binding<bool> isOn);
// A rectangle with its two top corners rounded by `radius` and square bottom corners.
viewkit::Shape unevenRoundedCorners(double radius);

// A number field: the label, an 80-point field and the unit. It keeps only digits (six at most), writes the
// typed number clamped into the range, and shows the value again on Return and when it loses the focus.
class NumberField : public viewkit::Component {
public:
    NumberField(QString label, viewkit::Binding<int> value, int lowerBound, int upperBound, QString unit);
    viewkit::View body() override;

private:
    QString label_;
    viewkit::Binding<int> value_;
    int lowerBound_ = 0;
    int upperBound_ = 0;
    QString unit_;
    viewkit::State<std::optional<QString>> text_{this};
    viewkit::FocusState<bool> focused_{this};
};

// A button that opens a menu of `entries`, built when it opens.
viewkit::View menuButton(const QString& label, std::function<std::vector<WebsitesMenuEntry>()> entries);

// The icon as a template image fitted into `size` × `size` points, in the foreground colour.
viewkit::View icon(DSIcon icon, double size);

// The plain button style with the pointing-hand cursor over the whole label.
viewkit::View plainButton(viewkit::View label, std::function<void()> action);

}  // namespace plumloft::editorkit
