#pragma once

// The multi-line text editor of the forms (the bug report's description): a real text view that writes its
// binding and calls back on every edit, and can take Return as an action while Shift-Return still breaks the line.
// It is always drawn dark, with thin scrollers that show only when the text is taller than the view.
//
//   CustomTextEditor({.text = description.binding(), .font = DSFont::regular14(), .textColor = DSColor::fgPrimary(),
//                     .backgroundColor = Color::clear(), .onReturnKey = [this] { send(); }})

#include <QString>
#include <functional>

#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

struct CustomTextEditorOptions {
    viewkit::Binding<QString> text{};
    viewkit::Font font{};
    viewkit::Color textColor{};
    // A clear colour draws no background.
    viewkit::Color backgroundColor = viewkit::Color::clear();
    // After every edit, with the new text (the binding already holds it).
    std::function<void(const QString&)> onTextChange{};
    // Return without Shift runs it and inserts nothing; without it Return breaks the line.
    std::function<void()> onReturnKey{};
};

// Takes the space offered; the text sits 6 points in from the top and bottom and 10 from the sides.
viewkit::View CustomTextEditor(CustomTextEditorOptions options);

}  // namespace plumloft
