#include "viewkit/qt/palette.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStyleFactory>

namespace plumloft::viewkit::qt {

namespace {
struct PaletteColors {
    Color window;
    Color text;
    Color base;
    Color alternateBase;
    Color button;
    Color disabledText;
    Color placeholder;
    Color tooltip;
    Color light;
    Color mid;
    Color shadow;
};

const PaletteColors& colors() {
    static const PaletteColors c{
        Color::windowBackground(),
        Color::primary(),
        Color::controlBackground(),
        Color::dynamic(Color::hex(0xF4F4F4), Color::hex(0x262626)),
        Color::dynamic(Color::hex(0xFBFBFB), Color::hex(0x4A4A4C)),
        Color::tertiary(),
        Color::dynamic(Color::black().opacity(0.3), Color::white(1, 0.3)),
        Color::dynamic(Color::hex(0xFFFFE0), Color::hex(0x3A3A3C)),
        Color::dynamic(Color::white(), Color::hex(0x5A5A5C)),
        Color::dynamic(Color::hex(0xC8C8C8), Color::hex(0x3A3A3C)),
        Color::dynamic(Color::hex(0x8A8A8A), Color::hex(0x111111)),
    };
    return c;
}
}  // namespace

QPalette paletteFor(ColorScheme scheme) {
    const PaletteColors& c = colors();
    auto q = [scheme](const Color& color) {
        // Palettes want opaque colours where Qt styles blend them themselves; text keeps its alpha.
        return color.resolved(scheme);
    };
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? q(c.disabledText) : q(c.text);
        p.setColor(group, QPalette::Window, q(c.window));
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, q(c.base));
        p.setColor(group, QPalette::AlternateBase, q(c.alternateBase));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, q(c.button));
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, q(Color::negative()));
        p.setColor(group, QPalette::PlaceholderText, q(c.placeholder));
        p.setColor(group, QPalette::ToolTipBase, q(c.tooltip));
        p.setColor(group, QPalette::ToolTipText, q(c.text));
        p.setColor(group, QPalette::Highlight, disabled ? q(c.mid) : q(Color::accent()));
        p.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
        p.setColor(group, QPalette::Link, q(Color::accent()));
        p.setColor(group, QPalette::Light, q(c.light));
        p.setColor(group, QPalette::Midlight, q(c.light));
        p.setColor(group, QPalette::Mid, q(c.mid));
        p.setColor(group, QPalette::Dark, q(c.shadow));
        p.setColor(group, QPalette::Shadow, q(c.shadow));
    }
    return p;
}

void useAppearance(ColorScheme scheme) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QApplication::setPalette(paletteFor(scheme));
}

void styleMessageBox(QMessageBox& box, ColorScheme scheme, const MessageBoxStyle& style) {
    box.setPalette(paletteFor(scheme));
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        if (auto* label = box.findChild<QLabel*>(QLatin1String(name))) {
            label->setMinimumWidth(style.textWidth);
        }
    }
}

}  // namespace plumloft::viewkit::qt
