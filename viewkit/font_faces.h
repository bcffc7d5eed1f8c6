#pragma once

// Fonts named by face ("Outfit-SemiBold", "Rubik-MediumItalic"), as designs name them. A font file's own
// family and style names vary with how it was built (a semibold face may be the family "Outfit SemiBold" with
// the style "Regular"), so the host registers, for each face it loads, the family, weight and slant that make
// Qt choose that file. An unregistered face falls back to its family name and the weight its name spells.

#include <QString>
#include <cstdint>
#include <optional>

#include "viewkit/style.h"

namespace plumloft::viewkit {

struct FontFace {
    QString family;
    Font::Weight weight = Font::Weight::Regular;
    bool italic = false;
    bool operator==(const FontFace&) const = default;
};

class FontFaces {
public:
    static void registerFace(const QString& faceName, FontFace face);
    static std::optional<FontFace> registered(const QString& faceName);
    // The registered face, else the name read as "<Family>-<Weight>[Italic]".
    static FontFace resolve(const QString& faceName);
    // Changes whenever a face is registered or the table cleared: what was shaped before may use other glyphs.
    static uint64_t generation();
    static void clearForTesting();
};

// The weight a face name spells ("SemiBold", "ExtraLight", ...); absent for a word that is no weight.
std::optional<Font::Weight> weightNamed(const QString& word);

}  // namespace plumloft::viewkit
