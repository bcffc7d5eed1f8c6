#pragma once

// Colours, fills, strokes, shadows and fonts: the drawing vocabulary of views.

#include <QColor>
#include <QFont>
#include <QString>
#include <variant>
#include <vector>

#include "viewkit/geometry.h"

namespace plumloft::viewkit {

class View;
struct FrameOptions;

// The appearance a view is drawn in; read from the environment, set for a whole window or presentation with
// `.preferredColorScheme(...)`.
enum class ColorScheme : uint8_t { Light, Dark };

// A colour, either fixed or dynamic: a dynamic colour has a value of its own on each appearance and is
// resolved against the colour scheme of the view that draws it. The semantic colours (`primary`,
// `separator`, `windowBackground`, ...) and the system colours (`red`, `blue`, ...) are dynamic.
class Color {
public:
    Color() = default;
    Color(QColor c) : light_(c), dark_(c) {}
    static Color rgb(double r, double g, double b, double opacity = 1.0) { return QColor::fromRgbF(r, g, b, opacity); }
    static Color hex(quint32 rgb, double opacity = 1.0);
    static Color white(double white = 1.0, double opacity = 1.0) { return rgb(white, white, white, opacity); }
    static Color black() { return rgb(0, 0, 0); }
    static Color clear() { return rgb(0, 0, 0, 0); }
    // `light` on the light appearance, `dark` on the dark one.
    static Color dynamic(const Color& light, const Color& dark);
    static Color red() { return dynamic(hex(0xFF3B30), hex(0xFF453A)); }
    static Color green() { return dynamic(hex(0x34C759), hex(0x30D158)); }
    static Color blue() { return dynamic(hex(0x007AFF), hex(0x0A84FF)); }
    static Color orange() { return dynamic(hex(0xFF9500), hex(0xFF9F0A)); }
    static Color yellow() { return dynamic(hex(0xFFCC00), hex(0xFFD60A)); }
    static Color gray() { return dynamic(hex(0x8E8E93), hex(0x98989D)); }
    // The semantic colours.
    static Color accent() { return blue(); }
    static Color primary() { return dynamic(rgb(0, 0, 0, 0.85), rgb(1, 1, 1, 0.85)); }
    static Color secondary() { return dynamic(rgb(0, 0, 0, 0.5), rgb(1, 1, 1, 0.55)); }
    static Color tertiary() { return dynamic(rgb(0, 0, 0, 0.26), rgb(1, 1, 1, 0.25)); }
    static Color quaternary() { return dynamic(rgb(0, 0, 0, 0.1), rgb(1, 1, 1, 0.1)); }
    static Color separator() { return dynamic(rgb(0, 0, 0, 0.1), rgb(1, 1, 1, 0.12)); }
    static Color windowBackground() { return dynamic(hex(0xECECEC), hex(0x2B2B2B)); }
    static Color controlBackground() { return dynamic(hex(0xFFFFFF), hex(0x1E1E1E)); }
    // Destructive actions: menu items, buttons and alert buttons of that role.
    static Color negative() { return red(); }

    Color opacity(double factor) const {
        Color c = *this;
        c.light_.setAlphaF(float(light_.alphaF() * factor));
        c.dark_.setAlphaF(float(dark_.alphaF() * factor));
        return c;
    }
    // A colour is also a view that fills the space offered.
    View frame(double width, double height, Alignment alignment = {}) const;
    View frame(const FrameOptions& options) const;
    View ignoresSafeArea(EdgeSet set = edges::all) const;
    View padding(double length = 16) const;

    // The value on `scheme`.
    const QColor& resolved(ColorScheme scheme) const { return scheme == ColorScheme::Dark ? dark_ : light_; }
    // The value on the light appearance; drawing code resolves with `resolved`.
    const QColor& qcolor() const { return light_; }
    bool isDynamic() const { return light_ != dark_; }
    bool isClear() const { return light_.alpha() == 0 && dark_.alpha() == 0; }
    bool operator==(const Color& o) const { return light_ == o.light_ && dark_ == o.dark_; }

private:
    QColor light_ = QColor(0, 0, 0);
    QColor dark_ = QColor(0, 0, 0);
};

struct GradientStop {
    Color color;
    double location = 0;
    bool operator==(const GradientStop&) const = default;
};

struct Gradient {
    std::vector<GradientStop> stops;
    // Evenly spaced colours.
    static Gradient of(const std::vector<Color>& colors);
    bool operator==(const Gradient&) const = default;
};

struct LinearGradient {
    Gradient gradient;
    UnitPoint startPoint = UnitPoint::top();
    UnitPoint endPoint = UnitPoint::bottom();
    bool operator==(const LinearGradient&) const = default;
};

struct RadialGradient {
    Gradient gradient;
    UnitPoint center = UnitPoint::center();
    double startRadius = 0;
    double endRadius = 50;
    bool operator==(const RadialGradient&) const = default;
};

// What fills a shape or colours text. The foreground style is the one inherited from the environment.
class ShapeStyle {
public:
    ShapeStyle() : value_(Foreground{}) {}
    ShapeStyle(Color c) : value_(c) {}
    ShapeStyle(QColor c) : value_(Color(c)) {}
    ShapeStyle(LinearGradient g) : value_(std::move(g)) {}
    ShapeStyle(RadialGradient g) : value_(std::move(g)) {}
    static ShapeStyle foreground() { return {}; }

    bool isForeground() const { return std::holds_alternative<Foreground>(value_); }
    const Color* color() const { return std::get_if<Color>(&value_); }
    const LinearGradient* linear() const { return std::get_if<LinearGradient>(&value_); }
    const RadialGradient* radial() const { return std::get_if<RadialGradient>(&value_); }
    // The style with `foreground` standing for the inherited foreground.
    ShapeStyle resolved(const ShapeStyle& foreground) const { return isForeground() ? foreground : *this; }
    bool operator==(const ShapeStyle&) const = default;

private:
    struct Foreground {
        bool operator==(const Foreground&) const = default;
    };
    std::variant<Foreground, Color, LinearGradient, RadialGradient> value_;
};

enum class LineCap : uint8_t { Butt, Round, Square };
enum class LineJoin : uint8_t { Miter, Round, Bevel };

struct StrokeStyle {
    double lineWidth = 1;
    LineCap lineCap = LineCap::Butt;
    LineJoin lineJoin = LineJoin::Miter;
    double miterLimit = 10;
    std::vector<double> dash{};
    double dashPhase = 0;
    bool operator==(const StrokeStyle&) const = default;
};

struct Shadow {
    Color color = Color::black().opacity(0.33);
    double radius = 0;
    double x = 0;
    double y = 0;
    bool operator==(const Shadow&) const = default;
};

class Font {
public:
    enum class Weight : uint8_t { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };
    enum class Design : uint8_t { Default, Monospaced, Serif, Rounded };

    Font() = default;
    static Font system(double size, Weight weight = Weight::Regular, Design design = Design::Default);
    static Font custom(const QString& family, double size, Weight weight = Weight::Regular);
    // A face named as designs name it ("Outfit-SemiBold"); resolved through FontFaces when drawn, so faces the
    // host registers later still apply.
    static Font face(const QString& faceName, double size);
    // The text styles of the desktop.
    static Font body() { return system(13); }
    static Font callout() { return system(12); }
    static Font caption() { return system(10); }
    static Font footnote() { return system(10); }
    static Font headline() { return system(13, Weight::Bold); }
    static Font subheadline() { return system(11); }
    static Font title() { return system(22); }
    static Font title2() { return system(17); }
    static Font title3() { return system(15); }
    static Font largeTitle() { return system(26); }

    Font weight(Weight w) const;
    Font bold() const { return weight(Weight::Bold); }
    Font italic() const;
    // Underlined, as a link drawn in plain text is.
    Font underline() const;
    Font monospacedDigit() const;
    Font withSize(double size) const;

    const QString& family() const { return family_; }
    const QString& faceName() const { return face_; }
    double size() const { return size_; }
    Weight fontWeight() const { return weight_; }
    Design design() const { return design_; }
    bool isItalic() const { return italic_; }
    bool isUnderlined() const { return underline_; }
    bool hasMonospacedDigits() const { return monospacedDigit_; }
    // The Qt font for a device of `dotsPerInch` logical resolution; a point of ours is one device point.
    QFont qfont(double dotsPerInch = 72.0, double tracking = 0, double scale = 1.0) const;
    bool operator==(const Font&) const = default;

private:
    QString family_;
    QString face_;
    double size_ = 13;
    Weight weight_ = Weight::Regular;
    Design design_ = Design::Default;
    bool italic_ = false;
    bool underline_ = false;
    bool monospacedDigit_ = false;
};

}  // namespace plumloft::viewkit
