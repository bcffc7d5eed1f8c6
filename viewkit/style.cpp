#include "viewkit/style.h"

#include "viewkit/font_faces.h"

namespace plumloft::viewkit {

Color Color::hex(quint32 rgb, double opacity) {
    QColor c(QRgb(rgb | 0xFF000000u));
    c.setAlphaF(float(opacity));
    return c;
}

Color Color::dynamic(const Color& light, const Color& dark) {
    Color c;
    c.light_ = light.light_;
    c.dark_ = dark.dark_;
    return c;
}

Gradient Gradient::of(const std::vector<Color>& colors) {
    Gradient g;
    const size_t n = colors.size();
    for (size_t i = 0; i < n; ++i) {
        g.stops.push_back({colors[i], n > 1 ? double(i) / double(n - 1) : 0.0});
    }
    return g;
}

Font Font::system(double size, Weight weight, Design design) {
    Font f;
    f.size_ = size;
    f.weight_ = weight;
    f.design_ = design;
    return f;
}

Font Font::custom(const QString& family, double size, Weight weight) {
    Font f;
    f.family_ = family;
    f.size_ = size;
    f.weight_ = weight;
    return f;
}

Font Font::face(const QString& faceName, double size) {
    Font f;
    f.face_ = faceName;
    f.size_ = size;
    const FontFace resolved = FontFaces::resolve(faceName);
    f.weight_ = resolved.weight;
    f.italic_ = resolved.italic;
    return f;
}

Font Font::weight(Weight w) const {
    Font f = *this;
    f.weight_ = w;
    return f;
}

Font Font::italic() const {
    Font f = *this;
    f.italic_ = true;
    return f;
}

Font Font::underline() const {
    Font f = *this;
    f.underline_ = true;
    return f;
}

Font Font::monospacedDigit() const {
    Font f = *this;
    f.monospacedDigit_ = true;
    return f;
}

Font Font::withSize(double size) const {
    Font f = *this;
    f.size_ = size;
    return f;
}

namespace {
QFont::Weight qtWeight(Font::Weight w) {
    switch (w) {
    case Font::Weight::UltraLight:
        return QFont::ExtraLight;
    case Font::Weight::Thin:
        return QFont::Thin;
    case Font::Weight::Light:
        return QFont::Light;
    case Font::Weight::Regular:
        return QFont::Normal;
    case Font::Weight::Medium:
        return QFont::Medium;
    case Font::Weight::Semibold:
        return QFont::DemiBold;
    case Font::Weight::Bold:
        return QFont::Bold;
    case Font::Weight::Heavy:
        return QFont::ExtraBold;
    case Font::Weight::Black:
        return QFont::Black;
    }
    return QFont::Normal;
}
}  // namespace

QFont Font::qfont(double dotsPerInch, double tracking, double scale) const {
    QFont f;
    // One family each, its generic family given by the style hint. Qt asks fontconfig for a family's fallbacks (a sort
    // of every installed font) only when a character is missing from it; fallback families named here would make it
    // ask as soon as the font is first used, on the way to the first picture.
    if (!face_.isEmpty()) {
        // The family is looked up now: the host may have registered the face after this font was made. The
        // weight and slant were read from the face name and may since have been changed (`.bold()`). The faces
        // the application ships are sans-serif.
        f.setFamily(FontFaces::resolve(face_).family);
        f.setStyleHint(QFont::SansSerif);
    } else if (!family_.isEmpty()) {
        f.setFamily(family_);
    } else {
        switch (design_) {
        case Design::Monospaced:
            f.setFamily(QStringLiteral("DejaVu Sans Mono"));
            f.setStyleHint(QFont::Monospace);
            break;
        case Design::Serif:
            f.setFamily(QStringLiteral("DejaVu Serif"));
            f.setStyleHint(QFont::Serif);
            break;
        default:
            // The system face; the application ships its own fonts later and registers them by family.
            f.setFamily(QStringLiteral("DejaVu Sans"));
            f.setStyleHint(QFont::SansSerif);
            break;
        }
    }
    // One of our points is one point of the device: convert to the device's point size.
    f.setPointSizeF(std::max(0.5, size_ * scale * 72.0 / dotsPerInch));
    f.setWeight(qtWeight(weight_));
    f.setItalic(italic_);
    f.setUnderline(underline_);
    f.setHintingPreference(QFont::PreferNoHinting);
    if (tracking != 0) {
        f.setLetterSpacing(QFont::AbsoluteSpacing, tracking * scale);
    }
    return f;
}

}  // namespace plumloft::viewkit
