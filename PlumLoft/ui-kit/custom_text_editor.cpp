#include "PlumLoft/ui-kit/custom_text_editor.h"

#include "viewkit/controls.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct EditorStyleTable {
    EdgeInsets insets{6, 10, 6, 10};
};

const EditorStyleTable& editorStyle() {
    static const EditorStyleTable s;
    return s;
}

}  // namespace

View CustomTextEditor(CustomTextEditorOptions options) {
    Binding<QString> text = options.text;
    if (options.onTextChange) {
        text = text.onSet(options.onTextChange);
    }
    // Plain: the screen draws the editor's box, and the platform's field chrome inside it would be a second one.
    View editor = TextEditor(text).font(options.font).foregroundStyle(options.textColor).textFieldStyle(TextFieldStyle::Plain);
    if (auto onReturn = options.onReturnKey) {
        editor = editor.onKeyPress([onReturn](const KeyPress& press) {
            if (press.key != Key::Return || (press.modifiers & modifiers::shift)) {
                return false;
            }
            onReturn();
            return true;
        });
    }
    editor = editor.padding(editorStyle().insets);
    if (!options.backgroundColor.isClear()) {
        editor = editor.background(options.backgroundColor);
    }
    return editor.colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
