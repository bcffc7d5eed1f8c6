#pragma once

// The general pasteboard: where copied text goes and pasted text comes from. The application's one pasteboard
// is `Pasteboard::general()`, the system clipboard; tests put a FakePasteboard in its place.

#include <QString>
#include <optional>

namespace plumloft {

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Empties it; what was on it is gone.
    virtual void clearContents() = 0;
    // Puts `text` on it as plain text, replacing what was there.
    virtual void setString(const QString& text) = 0;
    // The plain text on it, if there is any.
    virtual std::optional<QString> string() const = 0;

    // The system clipboard unless a test put another pasteboard in its place.
    static Pasteboard& general();
    // Puts `pasteboard` in the place of the general one (null: the system clipboard again).
    static void setGeneralForTesting(Pasteboard* pasteboard);
};

}  // namespace plumloft
