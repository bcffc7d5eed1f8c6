#include "viewkit/renderer.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimeZone>
#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "platform/foundation/clock.h"
#include "viewkit/control_tint.h"
#include "viewkit/focus_ring.h"
#include "viewkit/font_faces.h"
#include "viewkit/kept_raster.h"
#include "viewkit/outline_fill.h"
#include "viewkit/shadow_blur.h"
#include "viewkit/text_layout.h"

namespace plumloft::viewkit {

namespace {
// Design values of the framework's own chrome; the colours are dynamic and resolved against the scheme of
// what is drawn.
struct Chrome {
    Color fieldBackground = Color::dynamic(Color::white(), Color::white(1, 0.07));
    Color fieldBorder = Color::dynamic(Color::black().opacity(0.22), Color::white(1, 0.18));
    Color placeholder = Color::dynamic(Color::black().opacity(0.3), Color::white(1, 0.3));
    Color disabledVeil = Color::windowBackground().opacity(0.45);
    double focusRingOpacity = 0.5;
    Color textSelection = Color::dynamic(Color::hex(0xB3D7FF), Color::hex(0x3F638B));
    double focusRingWidth = 3;
    Color separator = Color::separator();
    Color sliderTrack = Color::dynamic(Color::black().opacity(0.12), Color::white(1, 0.2));
    Color knob = Color::dynamic(Color::white(), Color::hex(0xD8D8D8));
    Color knobShadow = Color::black().opacity(0.16);
    Color indicator = Color::dynamic(Color::black().opacity(0.35), Color::white(1, 0.4));
    Color sheetBackground = Color::windowBackground();
    Color popoverBackground = Color::dynamic(Color::white(), Color::hex(0x2C2C2E));
    Color layerShadow = Color::black().opacity(0.16);
    Color layerBorder = Color::dynamic(Color::black().opacity(0.2), Color::white(1, 0.14));
    Color dimming = Color::black().opacity(0.12);
    // Over what a sheet is presented on: the sheet is the one thing that answers until it closes.
    Color sheetBackdrop = Color::black().opacity(0.45);
    Color alertBackground = Color::dynamic(Color::hex(0xF2F2F2), Color::hex(0x2C2C2E));
    Color alertButton = Color::dynamic(Color::black().opacity(0.07), Color::white(1, 0.12));
    Color menuBackground = Color::dynamic(Color::hex(0xF6F6F6), Color::hex(0x2A2A2C));
    Color menuDisabled = Color::dynamic(Color::black().opacity(0.3), Color::white(1, 0.3));
    Color tooltipBackground = Color::dynamic(Color::hex(0xFFFFE0), Color::hex(0x3A3A3C));
    Color tooltipBorder = Color::dynamic(Color::black().opacity(0.3), Color::white(1, 0.2));
    Color chartGrid = Color::dynamic(Color::black().opacity(0.08), Color::white(1, 0.1));
    Color chartLabel = Color::secondary();
    Color text = Color::primary();
    double fieldRadius = 4;
};

const Chrome& chrome() {
    static const Chrome c;
    return c;
}

// How indeterminate progress moves.
struct ProgressMotion {
    double barPeriod = 1.4;      // seconds for the segment to cross the track
    double barSegment = 0.3;     // of the track's width
    double spinnerPeriod = 0.9;  // seconds for a full turn
    double spinnerArc = 100;     // degrees
};

const ProgressMotion& progressMotion() {
    static const ProgressMotion m;
    return m;
}

double dpiOf(const QPainter& p) {
    return p.device() ? p.device()->logicalDpiY() : 96.0;
}

QFont paintFont(const QPainter& p, const Font& font, double tracking = 0, double scale = 1) {
    return font.qfont(dpiOf(p), tracking, scale);
}

Qt::PenCapStyle capOf(LineCap c) {
    switch (c) {
    case LineCap::Round:
        return Qt::RoundCap;
    case LineCap::Square:
        return Qt::SquareCap;
    default:
        return Qt::FlatCap;
    }
}

Qt::PenJoinStyle joinOf(LineJoin j) {
    switch (j) {
    case LineJoin::Round:
        return Qt::RoundJoin;
    case LineJoin::Bevel:
        return Qt::BevelJoin;
    default:
        return Qt::MiterJoin;
    }
}

QPen penFor(const ShapeStyle& style, const QRectF& rect, const StrokeStyle& s, ColorScheme scheme) {
    QPen pen(brushFor(style, rect, scheme), s.lineWidth, Qt::SolidLine, capOf(s.lineCap), joinOf(s.lineJoin));
    pen.setMiterLimit(s.miterLimit);
    if (!s.dash.empty() && s.lineWidth > 0) {
        QVector<qreal> pattern;
        for (double d : s.dash) {
            pattern << std::max(0.01, d / s.lineWidth);
        }
        if (pattern.size() % 2) {
            pattern << pattern.back();
        }
        pen.setDashPattern(pattern);
        pen.setDashOffset(s.dashPhase / s.lineWidth);
    }
    return pen;
}

QImage tinted(const QImage& image, const QBrush& brush) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(out.size()) / out.devicePixelRatio()), brush);
    return out;
}

// The framework's own symbols, drawn as strokes in a unit box.
void drawSymbol(QPainter& p, const QString& name, const QRectF& r, const QBrush& brush) {
    const double s = std::min(r.width(), r.height());
    const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    auto at = [&](double x, double y) { return QPointF(box.left() + x * s, box.top() + y * s); };
    QPen pen(brush, std::max(1.0, s * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Strokes of each symbol as polylines in its unit square.
    using Polyline = std::vector<QPointF>;
    static const std::map<QString, std::vector<Polyline>> strokes{
        {QStringLiteral("plus"), {{{0.5, 0.18}, {0.5, 0.82}}, {{0.18, 0.5}, {0.82, 0.5}}}},
        {QStringLiteral("minus"), {{{0.18, 0.5}, {0.82, 0.5}}}},
        {QStringLiteral("xmark"), {{{0.25, 0.25}, {0.75, 0.75}}, {{0.75, 0.25}, {0.25, 0.75}}}},
        {QStringLiteral("checkmark"), {{{0.2, 0.52}, {0.42, 0.74}, {0.8, 0.28}}}},
        {QStringLiteral("chevron.right"), {{{0.38, 0.2}, {0.66, 0.5}, {0.38, 0.8}}}},
        {QStringLiteral("chevron.left"), {{{0.62, 0.2}, {0.34, 0.5}, {0.62, 0.8}}}},
        {QStringLiteral("chevron.down"), {{{0.22, 0.38}, {0.5, 0.64}, {0.78, 0.38}}}},
        {QStringLiteral("chevron.up"), {{{0.22, 0.62}, {0.5, 0.36}, {0.78, 0.62}}}},
    };
    QPainterPath path;
    if (auto it = strokes.find(name); it != strokes.end()) {
        for (const auto& line : it->second) {
            path.moveTo(at(line.front().x(), line.front().y()));
            for (size_t i = 1; i < line.size(); ++i) {
                path.lineTo(at(line[i].x(), line[i].y()));
            }
        }
    } else if (name == QLatin1String("magnifyingglass")) {
        path.addEllipse(QRectF(at(0.18, 0.18), at(0.66, 0.66)));
        path.moveTo(at(0.6, 0.6));
        path.lineTo(at(0.84, 0.84));
    } else if (name == QLatin1String("circle")) {
        path.addEllipse(QRectF(at(0.12, 0.12), at(0.88, 0.88)));
    } else if (name == QLatin1String("circle.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
        p.drawEllipse(QRectF(at(0.08, 0.08), at(0.92, 0.92)));
        return;
    } else {
        // An unknown symbol shows as an outlined square so it is noticed.
        path.addRect(QRectF(at(0.15, 0.15), at(0.85, 0.85)));
    }
    p.drawPath(path);
}

// Shapes kept as pictures up to these many device pixels (see drawShape).
constexpr double kKeptFillPixels = 256 * 256;
constexpr double kKeptStrokePixels = 2048 * 1024;

// Device pixels per point of what `p` draws: the pixel ratio of what it draws on times the scale of its transform.
// That ratio is not always the device's own: a widget rendered into an image twice its size keeps its own while
// its painting goes to the finer image, so it is read from the transform to device pixels.
double deviceScale(const QPainter& p) {
    const double world = std::sqrt(std::abs(p.worldTransform().determinant()));
    const double device = std::sqrt(std::abs(p.deviceTransform().determinant()));
    const double ratio =
        world > 0 && device > 0 ? std::round(device / world * 64) / 64 : (p.device() ? p.device()->devicePixelRatioF() : 1.0);
    return std::max(1.0, ratio) * std::max(1.0, world);
}

// Whether a picture kept of `e`'s content within its clip can stand in for drawing it: `e` clips and has no
// transform, shadow or mask of its own, and its content is a few plain views whose look changes only with their
// descriptions (no fields, sliders, charts, progress or controls, no catalog picture that may come later, nothing
// animating).
bool keepableClippedView(const Element& e) {
    bool clips = false;
    for (const auto& a : e.attrs) {
        const AttrKind kind = static_cast<const AttrNode&>(*a).attr;
        if (drawsContentAsAWhole(kind)) {
            return false;
        }
        clips = clips || kind == AttrKind::Clip;
    }
    if (!clips) {
        return false;
    }
    int budget = 16;
    const std::function<bool(const Element&)> plain = [&](const Element& x) {
        if (--budget < 0 || x.presenting) {
            return false;
        }
        switch (x.kind()) {
        case NodeKind::Image:
            if (as<ImageNode>(*x.node).pixels.isNull()) {
                return false;
            }
            break;
        case NodeKind::Empty:
        case NodeKind::Text:
        case NodeKind::Shape:
        case NodeKind::Spacer:
        case NodeKind::Divider:
        case NodeKind::Stack:
        case NodeKind::Component:
        case NodeKind::Padding:
        case NodeKind::Frame:
        case NodeKind::FlexFrame:
        case NodeKind::FixedSize:
        case NodeKind::Overlay:
        case NodeKind::AspectRatio:
            break;
        default:
            return false;
        }
        return std::all_of(x.children.begin(), x.children.end(), [&](const auto& c) { return plain(*c); });
    };
    return plain(e);
}

// Pictures are rasterised with at most this many pixels: a view framed far larger than any screen shows its
// picture scaled up rather than costing gigabytes.
constexpr double kMaxImagePixels = 4096.0 * 4096.0;

// The device pixels that `area` covers at `scale` pixels per point, within the cap.
QSize rasterSize(const QSizeF& area, double scale) {
    const QSizeF pixels = area * scale;
    const double count = pixels.width() * pixels.height();
    if (count > kMaxImagePixels) {
        const QSizeF capped = pixels * std::sqrt(kMaxImagePixels / count);
        return QSize(int(capped.width()), int(capped.height())).expandedTo(QSize(1, 1));
    }
    return pixels.toSize().expandedTo(QSize(1, 1));
}

// Where a line of `width` starts in `box` at `alignment`.
double alignedLineX(const QRectF& box, double width, TextAlignment alignment) {
    switch (alignment) {
    case TextAlignment::Center:
        return box.left() + (box.width() - width) / 2;
    case TextAlignment::Trailing:
        return box.right() - width;
    case TextAlignment::Leading:
        break;
    }
    return box.left();
}

QPainterPath shapePathOf(const std::optional<Shape>& shape, const QRectF& frame) {
    if (shape) {
        return shape->path(frame);
    }
    QPainterPath p;
    p.addRect(frame);
    return p;
}

// The outline of the shape a screen draws behind a plain field.
std::optional<QPainterPath> enclosingFieldShape(const Element& field) {
    if (const Element* shape = fieldBackgroundShape(field)) {
        return shapePathOf(as<ShapeNode>(*shape->node).shape, shape->frame);
    }
    return std::nullopt;
}
}  // namespace

QBrush brushFor(const ShapeStyle& style, const QRectF& rect, ColorScheme scheme) {
    if (const Color* c = style.color()) {
        return QBrush(c->resolved(scheme));
    }
    auto stops = [scheme](const Gradient& g, QGradient& q) {
        for (const auto& s : g.stops) {
            q.setColorAt(std::clamp(s.location, 0.0, 1.0), s.color.resolved(scheme));
        }
    };
    if (const auto* l = style.linear()) {
        QLinearGradient g(l->startPoint.in(rect), l->endPoint.in(rect));
        stops(l->gradient, g);
        return QBrush(g);
    }
    if (const auto* r = style.radial()) {
        QRadialGradient g(r->center.in(rect), r->endRadius);
        if (r->endRadius > 0) {
            g.setFocalRadius(std::min(r->startRadius, r->endRadius));
        }
        stops(r->gradient, g);
        return QBrush(g);
    }
    return QBrush(Color::primary().resolved(scheme));
}

bool drawsContentAsAWhole(AttrKind kind) {
    switch (kind) {
    case AttrKind::Rotation:
    case AttrKind::Scale:
    case AttrKind::GeometryEffect:
    case AttrKind::Shadow:
    case AttrKind::Mask:
        return true;
    default:
        return false;
    }
}

bool drawsOfItsOwn(NodeKind kind) {
    switch (kind) {
    case NodeKind::Text:
    case NodeKind::Shape:
    case NodeKind::Image:
    case NodeKind::Divider:
    case NodeKind::TextInput:
    case NodeKind::Slider:
    case NodeKind::Progress:
    case NodeKind::Chart:
    case NodeKind::ScrollView:
        return true;
    default:
        return false;
    }
}

namespace {

// Whether drawing `e` itself (not its children) changes the painter's state: it draws something of its own (which
// sets pens, brushes, fonts and clips), or a modifier of it turns, scales, moves, clips, shadows or masks it.
bool drawsOrChangesPainter(const Element& e) {
    if (drawsOfItsOwn(e.kind())) {
        return true;
    }
    return std::any_of(e.attrs.begin(), e.attrs.end(), [](const auto& a) {
        const AttrKind kind = static_cast<const AttrNode&>(*a).attr;
        return kind == AttrKind::Clip || drawsContentAsAWhole(kind);
    });
}

}  // namespace

void Renderer::drawElement(QPainter& p, const Element& e, const Element* focused) const {
    if (e.isHidden) {
        return;
    }
    if (cover_ && cover_->hides(e)) {
        ++stats_.viewsHidden;
        return;
    }
    ++stats_.elementsDrawn;
    const std::optional<Presentation> presented = options_.animator ? options_.animator->presentation(e) : std::nullopt;
    // A container that neither draws nor changes the painter (a stack, a padding, a frame, a component) leaves its
    // state as it found it: saving and restoring it around such a view, the most common kind, only costs time.
    if (!presented && e.opacity == 1 && focused != &e && !drawsOrChangesPainter(e)) {
        drawChildren(p, e, focused);
        return;
    }
    p.save();
    if (presented && (!presented->offset.isNull() || presented->scale != 1)) {
        // The part of a transition still applied, outside every modifier of the view.
        const QPointF anchor = presented->anchor.in(e.frame);
        p.translate(presented->offset);
        p.translate(anchor);
        p.scale(std::max(presented->scale, 1e-4), std::max(presented->scale, 1e-4));
        p.translate(-anchor);
    }
    // Transforms and opacity: outer modifiers apply last, so they are set up first. Animated values (listed
    // innermost first) replace the modifiers' own while an animation runs.
    size_t rotation = 0, scale = 0, effect = 0;
    for (const auto& a : e.attrs) {
        const AttrKind kind = static_cast<const AttrNode&>(*a).attr;
        rotation += kind == AttrKind::Rotation;
        scale += kind == AttrKind::Scale;
        effect += kind == AttrKind::GeometryEffect;
    }
    const ShadowAttr* shadow = nullptr;
    const MaskAttr* mask = nullptr;
    // A small clipped view (a rounded icon) is copied from a picture while its content stays the same: setting up
    // a curved clip costs far more than the few pixels it cuts.
    const bool keepsClipped = keepsPictures() && !presented && keepableClippedView(e);
    std::vector<const ShapeAttr*> keptClips;
    // Counts the clip outlines this element sets while it and its descendants are drawn.
    struct OutlineClips {
        explicit OutlineClips(int& count) : count(count) {}
        ~OutlineClips() { count -= added; }
        void add() {
            ++count;
            ++added;
        }
        int& count;
        int added = 0;
    } outlineClips(outlineClips_);
    for (auto it = e.attrs.rbegin(); it != e.attrs.rend(); ++it) {
        const auto& attr = static_cast<const AttrNode&>(**it);
        switch (attr.attr) {
        case AttrKind::Rotation: {
            const auto& r = static_cast<const RotationAttr&>(attr);
            --rotation;
            const double degrees = presented && rotation < presented->values.rotations.size()
                                       ? presented->values.rotations[rotation]
                                       : r.angle.inDegrees();
            const QPointF anchor = r.anchor.in(e.frame);
            p.translate(anchor);
            p.rotate(degrees);
            p.translate(-anchor);
            break;
        }
        case AttrKind::Scale: {
            const auto& s = static_cast<const ScaleAttr&>(attr);
            --scale;
            const QPointF factor =
                presented && scale < presented->values.scales.size() ? presented->values.scales[scale] : QPointF(s.x, s.y);
            const QPointF anchor = s.anchor.in(e.frame);
            p.translate(anchor);
            p.scale(factor.x(), factor.y());
            p.translate(-anchor);
            break;
        }
        case AttrKind::GeometryEffect: {
            const auto& g = static_cast<const GeometryEffectAttr&>(attr);
            --effect;
            const double value =
                presented && effect < presented->values.effects.size() ? presented->values.effects[effect] : g.value;
            p.translate(e.frame.topLeft());
            p.setTransform(g.at(value, e.frame.size()), true);
            p.translate(-e.frame.topLeft());
            break;
        }
        case AttrKind::Clip:
            // Counted however it is applied: drawn into a kept picture, its content is still cut by the outline.
            outlineClips.add();
            if (keepsClipped) {
                keptClips.push_back(&static_cast<const ShapeAttr&>(attr));
            } else {
                p.setClipPath(shapePathOf(static_cast<const ShapeAttr&>(attr).shape, e.frame), Qt::IntersectClip);
            }
            break;
        case AttrKind::Shadow:
            shadow = &static_cast<const ShadowAttr&>(attr);
            break;
        case AttrKind::Mask:
            mask = &static_cast<const MaskAttr&>(attr);
            break;
        default:
            break;
        }
    }
    const double opacity = presented ? presented->values.opacity * presented->transitionOpacity : e.opacity;
    p.setOpacity(p.opacity() * opacity);
    if (opacity <= 0) {
        p.restore();
        return;
    }
    if (!keptClips.empty()) {
        if (drawClippedFromRaster(p, e, focused, keptClips)) {
            p.restore();
            return;
        }
        for (const ShapeAttr* clip : keptClips) {
            p.setClipPath(shapePathOf(clip->shape, e.frame), Qt::IntersectClip);
        }
    }
    if (shadow || mask) {
        drawWithRasters(p, e, focused, shadow, mask);
    } else {
        drawContent(p, e, focused);
    }
    p.restore();
}

namespace {

uint64_t hashDouble(double v) {
    return uint64_t(std::llround(v * 64));
}

}  // namespace

const Element* fieldBackgroundShape(const Element& field) {
    const Element* inner = &field;
    for (const Element* e = field.parent; e; inner = e, e = e->parent) {
        const NodeKind kind = e->kind();
        if (kind == NodeKind::Overlay) {
            if (!as<OverlayNode>(*e->node).isBackground) {
                continue;
            }
            for (const auto& child : e->children) {
                if (child.get() != inner && child->kind() == NodeKind::Shape) {
                    return child.get();
                }
            }
            continue;
        }
        if (kind != NodeKind::Padding && kind != NodeKind::Frame && kind != NodeKind::FlexFrame && kind != NodeKind::FixedSize &&
            kind != NodeKind::Environment && kind != NodeKind::Attribute) {
            return nullptr;
        }
    }
    return nullptr;
}

uint64_t mixPresentation(uint64_t h, const Presentation& presented) {
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    const Animatables& values = presented.values;
    h = hashMix(h, bits(values.opacity));
    h = hashMix(h, values.color ? values.color->rgba64() : 0);
    for (const double degrees : values.rotations) {
        h = hashMix(h, bits(degrees));
    }
    for (const QPointF& scale : values.scales) {
        h = hashMix(hashMix(h, bits(scale.x())), bits(scale.y()));
    }
    for (const double effect : values.effects) {
        h = hashMix(h, bits(effect));
    }
    h = hashMix(hashMix(h, bits(presented.offset.x())), bits(presented.offset.y()));
    h = hashMix(hashMix(h, bits(presented.scale)), bits(presented.transitionOpacity));
    return hashMix(hashMix(h, bits(presented.anchor.x)), bits(presented.anchor.y));
}

uint64_t mixDrawnValues(uint64_t h, const Element& e) {
    switch (e.kind()) {
    case NodeKind::Text:
        return e.textSelection ? hashMix(h, uint64_t(e.textSelection->start()) << 32 | uint64_t(e.textSelection->end())) : h;
    case NodeKind::TextInput:
        return hashMix(h, qHash(as<TextInputNode>(*e.node).text.get()));
    case NodeKind::Slider:
        return hashMix(h, std::bit_cast<uint64_t>(as<SliderNode>(*e.node).value.get()));
    default:
        return h;
    }
}

// What the content of `e` looks like, as far as a raster of it is concerned: every element of the subtree
// with its version, where it sits in `e`, and the values read while drawing rather than resolving.
uint64_t Renderer::contentSignature(const Element& e, const Element* focused, double scale) const {
    uint64_t h = hashMix(hashDouble(scale), hashDouble(e.frame.width()) ^ (hashDouble(e.frame.height()) << 20));
    const QPointF origin = e.frame.topLeft();
    std::function<void(const Element&)> visit = [&](const Element& x) {
        h = hashMix(h, reinterpret_cast<uintptr_t>(&x));
        h = hashMix(h, x.version);
        h = hashMix(h, hashDouble(x.frame.left() - origin.x()) ^ (hashDouble(x.frame.top() - origin.y()) << 24));
        h = hashMix(h, hashDouble(x.frame.width()) ^ (hashDouble(x.frame.height()) << 24));
        h = hashMix(h, &x == focused ? 1 : 0);
        if (options_.animator && &x != &e) {
            if (const std::optional<Presentation> presented = options_.animator->presentation(x)) {
                h = mixPresentation(h, *presented);
            } else {
                h = hashMix(h, hashDouble(x.opacity));
            }
        }
        h = mixDrawnValues(h, x);
        for (const auto& c : x.children) {
            visit(*c);
        }
    };
    visit(e);
    return h;
}

void Renderer::drawWithRasters(QPainter& p, const Element& e, const Element* focused, const ShadowAttr* shadow,
                               const MaskAttr* mask) const {
    // Shadows follow the alpha of the content and masks cut it: both need the content as an image. The images
    // are kept on the element and drawn again until its content changes.
    const double margin = shadow ? shadow->shadow.radius * 2 + std::abs(shadow->shadow.x) + std::abs(shadow->shadow.y) + 2 : 0;
    const QRectF area = e.frame.adjusted(-margin, -margin, margin, margin);
    const double scale = deviceScale(p);
    const ColorScheme scheme = e.env->colorScheme;
    const bool caching = options_.cacheRasters;
    if (caching && !e.rasters) {
        e.rasters = std::make_unique<RasterCache>();
    }
    const uint64_t signature = caching ? contentSignature(e, focused, scale) : 0;
    QImage layer;
    auto renderLayer = [&] {
        ++stats_.layersRendered;
        layer = QImage((area.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(scale);
        layer.setDotsPerMeterX(p.device() ? qRound(p.device()->logicalDpiX() / 0.0254) : 3780);
        layer.setDotsPerMeterY(p.device() ? qRound(p.device()->logicalDpiY() / 0.0254) : 3780);
        layer.fill(Qt::transparent);
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.setRenderHint(QPainter::SmoothPixmapTransform);
        lp.translate(-area.topLeft());
        drawWithoutCover([&] { drawContent(lp, e, focused); });
        if (mask) {
            // Keep the content only where the mask has paint, outside the mask's outline too.
            QImage cut(layer.size(), QImage::Format_ARGB32_Premultiplied);
            cut.setDevicePixelRatio(scale);
            cut.fill(Qt::transparent);
            {
                QPainter mp(&cut);
                mp.setRenderHint(QPainter::Antialiasing);
                mp.translate(-area.topLeft());
                const auto& maskNode = *mask->mask.node();
                if (maskNode.kind == NodeKind::Shape) {
                    const Shape& s = as<ShapeNode>(maskNode).shape;
                    mp.fillPath(s.path(e.frame), brushFor(s.fillStyle().value_or(ShapeStyle(Color::black())), e.frame, scheme));
                } else {
                    mp.fillRect(e.frame, Qt::black);
                }
            }
            lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            lp.resetTransform();
            lp.drawImage(QPointF(0, 0), cut);
        }
    };
    if (mask) {
        if (caching && e.rasters->layerKey == signature && !e.rasters->layer.isNull()) {
            layer = e.rasters->layer;
        } else {
            renderLayer();
            if (caching) {
                e.rasters->layerKey = signature;
                e.rasters->layer = layer;
            }
        }
    }
    // Painted on whole device pixels at the raster's own resolution, the shadow and the content are kept
    // together as one picture: a paint is then a single copy.
    const QTransform device = p.deviceTransform();
    const bool aligned =
        device.type() <= QTransform::TxScale && std::abs(device.m11() - scale) < 1e-6 && std::abs(device.m22() - scale) < 1e-6;
    if (shadow && !mask && caching && aligned) {
        const Shadow& s = shadow->shadow;
        const uint64_t key = hashMix(hashMix(hashMix(signature, hashDouble(s.radius)), hashDouble(s.x) ^ (hashDouble(s.y) << 20)),
                                     qHash(s.color.resolved(scheme).rgba()));
        if (e.rasters->compositeKey != key || e.rasters->composite.isNull()) {
            renderLayer();
            ++stats_.shadowsBlurred;
            const QImage blur = tinted(blurredAlpha(layer, s.radius * scale), s.color.resolved(scheme));
            QImage composite(layer.size(), QImage::Format_ARGB32_Premultiplied);
            composite.setDevicePixelRatio(scale);
            composite.fill(Qt::transparent);
            {
                QPainter cp(&composite);
                cp.drawImage(QPointF(s.x, s.y), blur);
                cp.drawImage(QPointF(0, 0), layer);
            }
            e.rasters->compositeKey = key;
            e.rasters->composite = composite;
            e.rasters->compositeSolid = solidInterior(composite);
            e.rasters->compositeSolidColor =
                e.rasters->compositeSolid.isEmpty() ? 0 : composite.pixel(e.rasters->compositeSolid.center());
        }
        // Within a clip outline the solid middle is copied with the rest: filled, its pixels would be cut otherwise.
        drawRasterAround(p, area, e.rasters->composite, outlineClips_ ? QRect() : e.rasters->compositeSolid,
                         e.rasters->compositeSolidColor);
        return;
    }
    if (shadow) {
        const Shadow& s = shadow->shadow;
        const uint64_t key = hashMix(hashMix(signature, hashDouble(s.radius)), qHash(s.color.resolved(scheme).rgba()));
        QImage blur;
        if (caching && e.rasters->shadowKey == key && !e.rasters->shadow.isNull()) {
            blur = e.rasters->shadow;
        } else {
            if (layer.isNull()) {
                renderLayer();
            }
            ++stats_.shadowsBlurred;
            blur = tinted(blurredAlpha(layer, s.radius * scale), s.color.resolved(scheme));
            if (caching) {
                e.rasters->shadowKey = key;
                e.rasters->shadow = blur;
            }
        }
        drawRaster(p, area.translated(s.x, s.y), blur);
    }
    if (mask) {
        drawRaster(p, area, layer);
    } else {
        drawContent(p, e, focused);
    }
}

bool Renderer::drawClippedFromRaster(QPainter& p, const Element& e, const Element* focused,
                                     const std::vector<const ShapeAttr*>& clips) const {
    // Only a copy onto whole device pixels at the picture's own resolution and full opacity gives the pixels
    // drawing gives: the content's own parts would otherwise blend with each other differently.
    if (p.opacity() < 1 || !KeptRasters::applies(p)) {
        return false;
    }
    const double scale = p.deviceTransform().m11();
    const QRectF f = e.frame;
    if (f.isEmpty() || f.width() * f.height() * scale * scale > kKeptFillPixels) {
        return false;
    }
    std::vector<QPainterPath> paths;
    paths.reserve(clips.size());
    for (const ShapeAttr* clip : clips) {
        paths.push_back(shapePathOf(clip->shape, f));
        // What a clip reaching beyond the frame lets through would be cut off by the picture's edges.
        if (!f.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(paths.back().controlPointRect())) {
            return false;
        }
    }
    const uint64_t key = hashMix(contentSignature(e, focused, scale), subpixelKey(p, f.topLeft()));
    if (!e.rasters) {
        e.rasters = std::make_unique<RasterCache>();
    }
    RasterCache& kept = *e.rasters;
    if (kept.clippedKey != key) {
        // Drawn as it is the first time: a view seen once (a row scrolled past, a sheet opened once) would only
        // pay for a picture nobody copies.
        kept.clippedKey = key;
        kept.clipped = QImage();
        return false;
    }
    if (kept.clipped.isNull()) {
        kept.clipped = makePicture(p, f.topLeft(), f, [&](QPainter& q) {
            for (const QPainterPath& path : paths) {
                q.setClipPath(path, Qt::IntersectClip);
            }
            drawWithoutCover([&] { drawContent(q, e, focused); });
        });
        ++stats_.clippedViewsRasterised;
    }
    drawPicture(p, f.topLeft(), kept.clipped);
    return true;
}

void Renderer::drawChildren(QPainter& p, const Element& e, const Element* focused) const {
    // Children wholly outside the clip (off the window, scrolled out of a scroll view) are not drawn.
    const bool cull = options_.cullOutsideClip && p.hasClipping();
    const QRectF visible = cull ? p.clipBoundingRect() : QRectF();
    // Views on their way out of an animated removal are drawn where they stood among the children.
    const auto leaving = options_.animator ? options_.animator->leaving(e) : std::vector<std::pair<size_t, const Element*>>();
    auto next = leaving.begin();
    for (size_t i = 0; i <= e.children.size(); ++i) {
        for (; next != leaving.end() && next->first <= i; ++next) {
            drawElement(p, *next->second, focused);
        }
        if (i == e.children.size()) {
            break;
        }
        const Element& c = *e.children[i];
        if (cull && !c.presenting && !visible.intersects(c.paintBounds)) {
            continue;
        }
        drawElement(p, c, focused);
    }
}

void Renderer::drawContent(QPainter& p, const Element& e, const Element* focused) const {
    drawPrimitive(p, e, focused);
    if (e.kind() == NodeKind::ScrollView) {
        p.save();
        p.setClipRect(e.frame, Qt::IntersectClip);
        drawChildren(p, e, focused);
        p.restore();
        const auto& sv = as<ScrollViewNode>(*e.node);
        if (sv.showsIndicators && e.contentSize.height() > e.frame.height() + 0.5 && (sv.axes & scrollaxes::vertical)) {
            const double ratio = e.frame.height() / e.contentSize.height();
            const double length = std::max(20.0, e.frame.height() * ratio);
            const double travel = e.frame.height() - length;
            const double maxOffset = e.contentSize.height() - e.frame.height();
            const double y = e.frame.top() + (maxOffset > 0 ? e.scrollOffset.y() / maxOffset * travel : 0);
            // The outline `drawRoundedRect` fills, which a scroll view's height of rows makes worth filling in pieces.
            const QPainterPath indicator = painterRoundedRect(QRectF(e.frame.right() - 7, y + 2, 5, length - 4), 2.5);
            fillOutline(p, indicator, chrome().indicator.resolved(e.env->colorScheme));
        }
        return;
    }
    drawChildren(p, e, focused);
}

void Renderer::drawTextLine(QPainter& p, const QPointF& origin, const QString& text) const {
    if (!options_.cacheShapedText) {
        p.drawText(origin, text);
        return;
    }
    // A picture's pixels blend as the glyphs' own only at full opacity, in one colour and outside curved clips, whose
    // antialiased edges cut glyphs and pictures differently.
    if (!keepsPictures() || text.isEmpty() || p.opacity() < 1 || outlineClips_ || !KeptRasters::applies(p) ||
        p.pen().brush().style() != Qt::SolidPattern) {
        shapedText_->drawLine(p, origin, text);
        return;
    }
    const QFont font = p.font();
    const QPen pen = p.pen();
    const int dpi = p.device() ? p.device()->logicalDpiY() : 0;
    // The same font may pick other glyphs once other faces are registered.
    const uint64_t key =
        hashPen(hashMix(hashMix(hashMix(hashMix(4, qHash(text)), qHash(font)), uint64_t(dpi)), FontFaces::generation()), pen);
    const uint64_t made = keptShapes_->made();
    keptShapes_->draw(
        p, origin, key, [&] { return shapedText_->inkBounds(p, origin, text); },
        [&](QPainter& q) {
            q.setFont(font);
            q.setPen(pen);
            shapedText_->drawLine(q, origin, text);
        });
    stats_.shapesRasterised += keptShapes_->made() - made;
}

void Renderer::drawPrimitive(QPainter& p, const Element& e, const Element* focused) const {
    const QRectF f = e.frame;
    const EnvironmentValues& env = *e.env;
    const auto& c = chrome();
    const ColorScheme scheme = env.colorScheme;
    auto q = [scheme](const Color& color) { return color.resolved(scheme); };
    const QColor focusRing = q(env.get<FocusRingColorKey>().opacity(c.focusRingOpacity));
    // An animated colour stands in for the colour of the fill or the ink while it moves.
    std::optional<QColor> animatedColor;
    if (options_.animator) {
        if (auto presented = options_.animator->presentation(e)) {
            animatedColor = presented->values.color;
        }
    }
    auto brush = [&](const ShapeStyle& style) {
        return animatedColor && style.color() ? QBrush(*animatedColor) : brushFor(style, f, scheme);
    };
    switch (e.kind()) {
    case NodeKind::Text: {
        const TextStyle style = TextStyle::from(env);
        const TextLayout layout = layoutText(as<TextNode>(*e.node).text, style, f.width() + 0.01, f.height() + 0.01);
        if (e.textSelection && !e.textSelection->isEmpty()) {
            const QColor highlight = q(c.textSelection);
            for (const QRectF& r : TextGeometry(as<TextNode>(*e.node).text, style, f).rectsFor(*e.textSelection)) {
                p.fillRect(r, highlight);
            }
        }
        p.setFont(paintFont(p, style.font, style.tracking, layout.scale));
        p.setPen(QPen(brush(env.foregroundStyle), 0));
        double y = f.top() + layout.ascent;
        for (const auto& line : layout.lines) {
            drawTextLine(p, QPointF(alignedLineX(f, line.width, style.alignment), y), line.text);
            y += layout.lineHeight + layout.lineSpacing;
        }
        break;
    }
    case NodeKind::Shape: {
        const Shape& shape = as<ShapeNode>(*e.node).shape;
        std::optional<QPainterPath> fill;
        QBrush fillBrush;
        if (shape.fillStyle() || !shape.strokeShapeStyle()) {
            const ShapeStyle style = shape.fillStyle() ? shape.fillStyle()->resolved(env.foregroundStyle) : env.foregroundStyle;
            fill = shape.path(f);
            fillBrush = brush(style);
        }
        std::optional<QPainterPath> stroke;
        QPen pen;
        if (shape.strokeShapeStyle()) {
            const StrokeStyle& s = shape.strokeOptions();
            stroke = shape.strokesBorder() ? shape.inset(s.lineWidth / 2).path(f) : shape.path(f);
            pen = penFor(shape.strokeShapeStyle()->resolved(env.foregroundStyle), f, s, scheme);
        }
        // A plain rectangle is filled as fast as its picture would be copied.
        const bool keeps = keepsPictures() && !animatedColor && shape.kind() != Shape::Kind::Rectangle;
        drawShape(p, e, fill ? &*fill : nullptr, fillBrush, stroke ? &*stroke : nullptr, pen, keeps);
        break;
    }
    case NodeKind::Image:
        drawImage(p, e, brush(env.foregroundStyle));
        break;
    case NodeKind::Divider:
        p.fillRect(f, q(c.separator));
        break;
    case NodeKind::TextInput: {
        const auto& in = as<TextInputNode>(*e.node);
        const bool isFocused = focused == &e;
        const bool bordered = env.textFieldStyle != TextFieldStyle::Plain;
        if (bordered) {
            const double radius = env.textFieldStyle == TextFieldStyle::RoundedBorder ? c.fieldRadius : 0;
            QPainterPath box;
            box.addRoundedRect(f.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
            p.fillPath(box, q(c.fieldBackground));
            p.strokePath(box, QPen(q(c.fieldBorder), 1));
        }
        // A plain field sits inside a shape the screen draws: its ring and its veil follow that shape, so that
        // focus shows where the screen shows the field and a disabled field dims no square patch inside it.
        const std::optional<QPainterPath> outline = bordered ? std::nullopt : enclosingFieldShape(e);
        if (isFocused) {
            QPainterPath ring;
            if (bordered) {
                ring.addRoundedRect(f.adjusted(-1.5, -1.5, 1.5, 1.5), c.fieldRadius + 1.5, c.fieldRadius + 1.5);
            } else if (outline) {
                ring = *outline;
            } else {
                ring.addRoundedRect(f.adjusted(-2, -2, 2, 2), 4, 4);
            }
            p.strokePath(ring, QPen(focusRing, c.focusRingWidth));
        }
        const auto veil = [&] {
            if (env.isEnabled) {
                return;
            }
            if (bordered) {
                QPainterPath box;
                box.addRoundedRect(f, env.textFieldStyle == TextFieldStyle::RoundedBorder ? c.fieldRadius : 0,
                                   env.textFieldStyle == TextFieldStyle::RoundedBorder ? c.fieldRadius : 0);
                p.fillPath(box, q(c.disabledVeil));
            } else if (outline) {
                p.fillPath(*outline, q(c.disabledVeil));
            }
        };
        if (!options_.drawTextInputContent) {
            veil();
            break;
        }
        const TextStyle style = TextStyle::from(env);
        QString shown = in.text.get();
        const bool placeholder = shown.isEmpty();
        if (placeholder) {
            shown = in.placeholder;
        } else if (in.secure) {
            shown = QString(shown.size(), QChar(0x2022));
        }
        const QRectF inner = f.adjusted(bordered ? 6 : 0, 3, bordered ? -6 : 0, -3);
        p.save();
        p.setClipRect(inner, Qt::IntersectClip);
        p.setFont(paintFont(p, style.font));
        p.setPen(placeholder ? q(c.placeholder) : brush(env.foregroundStyle).color());
        const TextLayout layout =
            layoutText(shown, style, in.multiline ? std::optional<double>(inner.width()) : std::nullopt, std::nullopt);
        double y = inner.top() + (in.multiline ? layout.ascent : (inner.height() - layout.lineHeight) / 2 + layout.ascent);
        for (const auto& line : layout.lines) {
            drawTextLine(p, QPointF(alignedLineX(inner, line.width, style.alignment), y), line.text);
            y += layout.lineHeight + layout.lineSpacing;
        }
        p.restore();
        veil();
        break;
    }
    case NodeKind::Slider: {
        const auto& s = as<SliderNode>(*e.node);
        const double knob = 16;
        const double fraction =
            s.maximum > s.minimum ? std::clamp((s.value.get() - s.minimum) / (s.maximum - s.minimum), 0.0, 1.0) : 0;
        const QRectF track(f.left() + knob / 2, f.center().y() - 2, f.width() - knob, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(q(c.sliderTrack));
        p.drawRoundedRect(track, 2, 2);
        p.setBrush(q(env.get<ControlTintKey>()));
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * fraction, track.height()), 2, 2);
        const QPointF center(track.left() + track.width() * fraction, f.center().y());
        p.setBrush(q(c.knobShadow));
        p.drawEllipse(center + QPointF(0, 0.5), knob / 2, knob / 2);
        p.setBrush(q(c.knob));
        p.drawEllipse(center, knob / 2 - 0.5, knob / 2 - 0.5);
        if (focused == &e) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(focusRing, c.focusRingWidth));
            p.drawEllipse(center, knob / 2 + 1.5, knob / 2 + 1.5);
        }
        break;
    }
    case NodeKind::Progress: {
        const auto& pr = as<ProgressNode>(*e.node);
        // Indeterminate progress moves with the run loop's clock: a host keeps repainting it, and a snapshot
        // at a given (virtual) time shows where it is then.
        const double seconds =
            (RunLoop::hasMain() ? RunLoop::main().clock().now() : Clock::current().now()).timeIntervalSince1970();
        const auto& motion = progressMotion();
        p.setPen(Qt::NoPen);
        if (env.progressViewStyle == ProgressViewStyle::Circular) {
            const QRectF circle = f.adjusted(2, 2, -2, -2);
            p.setPen(QPen(q(c.sliderTrack), 2.5));
            p.drawEllipse(circle);
            p.setPen(QPen(q(env.get<ControlTintKey>()), 2.5, Qt::SolidLine, Qt::RoundCap));
            if (pr.fraction) {
                p.drawArc(circle, 90 * 16, int(-*pr.fraction * 360 * 16));
            } else {
                const double turn = std::fmod(seconds, motion.spinnerPeriod) / motion.spinnerPeriod;
                p.drawArc(circle, int((90 - turn * 360) * 16), int(-motion.spinnerArc * 16));
            }
            break;
        }
        p.setBrush(q(c.sliderTrack));
        p.drawRoundedRect(f, f.height() / 2, f.height() / 2);
        p.setBrush(q(env.get<ControlTintKey>()));
        if (pr.fraction) {
            p.drawRoundedRect(QRectF(f.left(), f.top(), f.width() * *pr.fraction, f.height()), f.height() / 2, f.height() / 2);
        } else {
            // A segment sweeps across the track and comes in again from the leading edge.
            const double phase = std::fmod(seconds, motion.barPeriod) / motion.barPeriod;
            const double eased = phase < 0.5 ? 2 * phase * phase : 1 - std::pow(-2 * phase + 2, 2) / 2;
            const double width = f.width() * motion.barSegment;
            const QRectF segment(f.left() - width + eased * (f.width() + width), f.top(), width, f.height());
            p.save();
            QPainterPath track;
            track.addRoundedRect(f, f.height() / 2, f.height() / 2);
            p.setClipPath(track, Qt::IntersectClip);
            p.drawRoundedRect(segment, f.height() / 2, f.height() / 2);
            p.restore();
        }
        break;
    }
    case NodeKind::Chart: {
        const auto& chart = as<ChartNode>(*e.node);
        const auto [y0, y1] = chartYDomain(chart.marks, chart.options);
        double x0 = kInfinity, x1 = -kInfinity;
        for (const auto& m : chart.marks) {
            x0 = std::min(x0, m.x);
            x1 = std::max(x1, m.x);
        }
        if (chart.marks.empty()) {
            break;
        }
        if (x1 <= x0) {
            x1 = x0 + 1;
        }
        const QFont labelFont = paintFont(p, Font::system(9));
        const double axisWidth = chart.options.showsAxes ? 34 : 0;
        const double axisHeight = chart.options.showsAxes ? 14 : 0;
        const QRectF plot = f.adjusted(0, 4, -axisWidth, -axisHeight);
        // Copies: structured bindings cannot be captured by every compiler the project supports.
        auto toPoint = [&, bottom = y0, top = y1](double x, double y) {
            return QPointF(plot.left() + (x - x0) / (x1 - x0) * plot.width(),
                           plot.bottom() - (y - bottom) / (top - bottom) * plot.height());
        };
        if (chart.options.showsAxes) {
            p.setFont(labelFont);
            for (int i = 0; i <= 4; ++i) {
                const double v = y0 + (y1 - y0) * i / 4.0;
                const double y = plot.bottom() - plot.height() * i / 4.0;
                p.setPen(QPen(q(c.chartGrid), 1));
                p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
                p.setPen(q(c.chartLabel));
                drawTextLine(p, QPointF(plot.right() + 4, y + 3), QString::number(v, 'g', 4));
            }
            for (int i = 0; i <= 3; ++i) {
                const double v = x0 + (x1 - x0) * i / 3.0;
                const QString label =
                    chart.options.timeAxis
                        ? QDateTime::fromSecsSinceEpoch(qint64(v), QTimeZone::utc()).toString(QStringLiteral("HH:mm:ss"))
                        : QString::number(v, 'g', 4);
                const double x = plot.left() + plot.width() * i / 3.0;
                drawTextLine(p, QPointF(std::min(x, plot.right() - 40), f.bottom() - 2), label);
            }
        }
        const QRectF clip = plot.adjusted(-4, -4, 4, 4);
        p.setClipRect(clip, Qt::IntersectClip);
        drawChartMarks(
            p, e, chart.marks, toPoint, [&](const ShapeStyle& style) { return brush(style.resolved(env.foregroundStyle)); }, clip,
            keepsPictures() && !animatedColor);
        break;
    }
    default:
        break;
    }
    if (focused == &e && e.kind() != NodeKind::TextInput && e.kind() != NodeKind::Slider) {
        QPainterPath ring;
        ring.addRoundedRect(f.adjusted(-2, -2, 2, 2), 4, 4);
        p.strokePath(ring, QPen(focusRing, c.focusRingWidth));
    }
}

void Renderer::drawShape(QPainter& p, const Element& e, const QPainterPath* fill, const QBrush& brush, const QPainterPath* stroke,
                         const QPen& pen, bool keeps) const {
    keeps = keeps && KeptRasters::applies(p);
    const double scale = p.deviceTransform().m11();
    const QPointF origin = e.frame.topLeft();
    const uint64_t made = keptShapes_->made();
    const std::optional<QRectF> plain = fill ? plainRectangle(*fill) : std::nullopt;
    if (plain && brush.style() == Qt::SolidPattern && !outlineClips_) {
        if (const QRegion* showing = cover_ ? cover_->showing(e) : nullptr) {
            // Only where views drawn later leave it showing, on whole pixels, so the pixels it fills are as before.
            ++stats_.fillsTrimmed;
            const QTransform toWindow = cover_->device().inverted();
            for (const QRect& part : *showing) {
                p.save();
                p.setClipRect(toWindow.mapRect(QRectF(part)), Qt::IntersectClip);
                fillRectangle(p, *plain, brush.color());
                p.restore();
            }
        } else {
            fillRectangle(p, *plain, brush.color());
        }
    } else if (fill) {
        // A large fill is mostly whole pixels of one colour, which the painter fills faster than it copies them.
        const QRectF bounds = fill->controlPointRect().adjusted(-1, -1, 1, 1);
        if (keeps && keyableBrush(brush) && bounds.width() * bounds.height() * scale * scale <= kKeptFillPixels) {
            keptShapes_->draw(
                p, origin, hashPath(hashBrush(1, brush), *fill, origin), [&] { return bounds; },
                [&](QPainter& q) { q.fillPath(*fill, brush); });
        } else {
            const QRegion* hidden = cover_ ? cover_->hiddenPart(e) : nullptr;
            stats_.fillsTrimmed += fillOutline(p, *fill, brush, hidden) && hidden;
        }
    }
    if (stroke) {
        const QRectF reach = stroke->controlPointRect();
        if (keeps && keyableBrush(pen.brush()) && reach.width() * reach.height() * scale * scale <= kKeptStrokePixels) {
            keptShapes_->draw(
                p, origin, hashPath(hashPen(2, pen), *stroke, origin),
                [&] { return QPainterPathStroker(pen).createStroke(*stroke).controlPointRect().adjusted(-1, -1, 1, 1); },
                [&](QPainter& q) { q.strokePath(*stroke, pen); });
        } else {
            p.strokePath(*stroke, pen);
        }
    }
    stats_.shapesRasterised += keptShapes_->made() - made;
}

void Renderer::drawWithoutCover(const std::function<void()>& draw) const {
    const OpaqueCover* const outer = std::exchange(cover_, nullptr);
    draw();
    cover_ = outer;
}

bool Renderer::fillOutline(QPainter& p, const QPainterPath& outline, const QBrush& brush, const QRegion* hidden) const {
    // Pieces are cut along whole pixels, which a clip outline would cut again with its own antialiased edge.
    if (brush.style() == Qt::SolidPattern && !outlineClips_ && KeptRasters::applies(p) &&
        fillOutlineInPieces(p, outline, brush.color(), hidden)) {
        return true;
    }
    p.fillPath(outline, brush);
    return false;
}

void Renderer::drawChartMarks(QPainter& p, const Element& e, const std::vector<ChartMark>& marks,
                              const std::function<QPointF(double, double)>& toPoint,
                              const std::function<QBrush(const ShapeStyle&)>& brush, const QRectF& clip, bool keeps) const {
    std::map<QString, QPainterPath> lines;
    std::map<QString, const ChartMark*> lineStyle;
    std::vector<std::pair<QRectF, QBrush>> points;
    for (const auto& m : marks) {
        const QPointF pt = toPoint(m.x, m.y);
        if (m.kind == ChartMark::Kind::Line) {
            auto& path = lines[m.series];
            if (path.elementCount() == 0) {
                path.moveTo(pt);
            } else {
                path.lineTo(pt);
            }
            lineStyle[m.series] = &m;
        } else {
            const double radius = std::sqrt(std::max(1.0, m.symbolSize) / M_PI);
            points.emplace_back(QRectF(pt.x() - radius, pt.y() - radius, 2 * radius, 2 * radius), brush(m.style));
        }
    }
    std::vector<std::pair<const QPainterPath*, QPen>> strokes;
    for (const auto& [series, path] : lines) {
        const ChartMark& m = *lineStyle[series];
        strokes.emplace_back(&path, QPen(brush(m.style), m.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // Points first, in the order given, then the lines over them.
    const auto paint = [&](QPainter& q) {
        q.setPen(Qt::NoPen);
        for (const auto& [box, fill] : points) {
            q.setBrush(fill);
            q.drawEllipse(box);
        }
        for (const auto& [path, pen] : strokes) {
            q.strokePath(*path, pen);
        }
    };
    const QPointF origin = e.frame.topLeft();
    uint64_t key = hashMix(3, uint64_t(std::llround(clip.width() * 1024)) << 32 ^ uint64_t(std::llround(clip.height() * 1024)));
    for (const auto& [box, fill] : points) {
        keeps = keeps && keyableBrush(fill);
        key = hashBrush(hashPoint(hashPoint(key, box.topLeft(), origin), box.bottomRight(), origin), fill);
    }
    for (const auto& [path, pen] : strokes) {
        keeps = keeps && keyableBrush(pen.brush());
        key = hashPen(hashPath(key, *path, origin), pen);
    }
    if (!keeps || !KeptRasters::applies(p)) {
        paint(p);
        return;
    }
    const uint64_t made = keptShapes_->made();
    keptShapes_->draw(
        p, origin, key, [&] { return clip; },
        [&](QPainter& q) {
            q.setClipRect(clip);
            paint(q);
        });
    stats_.shapesRasterised += keptShapes_->made() - made;
}

void Renderer::drawImage(QPainter& p, const Element& e, const QBrush& tint) const {
    const auto& img = as<ImageNode>(*e.node);
    const QRectF f = e.frame;
    const double scale = deviceScale(p);
    ImageCatalog& catalog = ImageCatalog::shared();
    // A symbol the application mapped to a picture is drawn from it, tinted, in a square box; without one, as
    // the framework's strokes.
    const double side = std::min(f.width(), f.height());
    const QRectF box = img.symbol ? QRectF(f.center().x() - side / 2, f.center().y() - side / 2, side, side) : f;
    const QSize pixels = rasterSize(box.size(), scale);
    QImage source;
    if (img.symbol) {
        source = catalog.image(ImageCatalog::symbolImageName(img.name), pixels, scale);
        if (source.isNull()) {
            drawSymbol(p, img.name, f, tint);
            return;
        }
    } else if (!img.pixels.isNull()) {
        source = img.pixels;
    } else if (options_.imagesAtDrawnSize) {
        source = catalog.image(img.name, pixels, scale);
    } else {
        source = catalog.image(img.name, scale * std::max(1.0, f.width() / 16.0));
    }
    if (source.isNull()) {
        p.setPen(QPen(tint, 1));
        p.drawRect(f.adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    const bool templated = img.symbol || img.isTemplate;
    // A bitmap far larger than it is drawn is scaled down once, not sampled on every paint; a template is
    // tinted once. Both are kept on the element until the picture, its size or its colour changes.
    const bool current = options_.imagesAtDrawnSize;
    const bool shrink = current && source.width() >= 2 * pixels.width() && source.height() >= 2 * pixels.height();
    QImage drawn = source;
    if (shrink || templated) {
        const bool keeps = current && options_.cacheRasters && (!templated || tint.style() == Qt::SolidPattern);
        const uint64_t key =
            hashMix(hashMix(uint64_t(source.cacheKey()), uint64_t(pixels.width()) << 32 | uint64_t(pixels.height())),
                    hashMix(templated ? quint64(tint.color().rgba64()) : 0, uint64_t(shrink) << 1 | uint64_t(img.smooth)));
        if (keeps && e.rasters && e.rasters->imageKey == key && !e.rasters->image.isNull()) {
            drawn = e.rasters->image;
        } else {
            const PreparedImageKey made{source.cacheKey(), pixels, scale, templated ? quint64(tint.color().rgba64()) : 0, shrink,
                                        img.smooth};
            const QImage known = keeps ? preparedImages_->find(made) : QImage();
            if (!known.isNull()) {
                drawn = known;
            } else {
                ++stats_.imagesPrepared;
                if (shrink) {
                    drawn = source.scaled(pixels, Qt::IgnoreAspectRatio,
                                          img.smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
                    drawn.setDevicePixelRatio(scale);
                }
                if (templated) {
                    drawn = tinted(drawn, tint);
                }
                if (keeps) {
                    preparedImages_->insert(made, drawn);
                }
            }
            if (keeps) {
                if (!e.rasters) {
                    e.rasters = std::make_unique<RasterCache>();
                }
                e.rasters->imageKey = key;
                e.rasters->image = drawn;
            }
        }
    }
    if (!img.symbol) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, img.smooth);
    }
    // A picture drawn larger or smaller than its pixels is sampled again on every paint; what sampling gives is kept
    // as drawn and copied, which blends the same pixels once the same way, where nothing fades or curves it.
    const QSizeF device = box.size() * p.deviceTransform().m11();
    const bool resampled = std::abs(device.width() - drawn.width()) > 1e-6 || std::abs(device.height() - drawn.height()) > 1e-6;
    if (resampled && keepsPictures() && p.opacity() >= 1 && !outlineClips_ && KeptRasters::applies(p) &&
        device.width() * device.height() <= kKeptFillPixels) {
        const QPointF origin = box.topLeft();
        const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
        const uint64_t key =
            hashPoint(hashMix(hashMix(5, uint64_t(drawn.cacheKey())), uint64_t(smooth)), box.bottomRight(), origin);
        const uint64_t made = keptShapes_->made();
        keptShapes_->draw(
            p, origin, key, [&] { return box.adjusted(-1, -1, 1, 1); }, [&](QPainter& q) { q.drawImage(box, drawn); });
        stats_.shapesRasterised += keptShapes_->made() - made;
        return;
    }
    p.drawImage(box, drawn);
}

void Renderer::drawLayerChrome(QPainter& p, const Layer& layer, const QRegion* hidden) const {
    const auto& c = chrome();
    const QRectF f = layer.frame;
    QPainterPath box;
    if (layer.kind == LayerKind::Popover) {
        box.addRoundedRect(f, 8, 8);
        // The arrow points at the anchor's edge the popover hangs off.
        const QPointF a = layer.anchor.center();
        QPolygonF arrow;
        switch (layer.presentedEdge) {
        case Edge::Bottom:
            arrow << QPointF(a.x() - 9, f.top() + 1) << QPointF(a.x(), f.top() - 9) << QPointF(a.x() + 9, f.top() + 1);
            break;
        case Edge::Top:
            arrow << QPointF(a.x() - 9, f.bottom() - 1) << QPointF(a.x(), f.bottom() + 9) << QPointF(a.x() + 9, f.bottom() - 1);
            break;
        case Edge::Trailing:
            arrow << QPointF(f.left() + 1, a.y() - 9) << QPointF(f.left() - 9, a.y()) << QPointF(f.left() + 1, a.y() + 9);
            break;
        case Edge::Leading:
            arrow << QPointF(f.right() - 1, a.y() - 9) << QPointF(f.right() + 9, a.y()) << QPointF(f.right() - 1, a.y() + 9);
            break;
        }
        QPainterPath arrowPath;
        arrowPath.addPolygon(arrow);
        box = box.united(arrowPath);
    } else {
        box.addRoundedRect(f, 10, 10);
    }
    const ColorScheme scheme = layer.colorScheme;
    p.save();
    fillOutline(p, box.translated(0, 3), c.layerShadow.resolved(scheme), hidden);
    fillOutline(p, box, (layer.kind == LayerKind::Popover ? c.popoverBackground : c.sheetBackground).resolved(scheme), hidden);
    p.strokePath(box, QPen(c.layerBorder.resolved(scheme), 0.5));
    p.restore();
}

void Renderer::drawDataLayer(QPainter& p, const Layer& layer, const ViewGraph& graph) const {
    const auto& c = chrome();
    const QSizeF window = graph.windowSize();
    auto q = [scheme = layer.colorScheme](const Color& color) { return color.resolved(scheme); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QFont body = paintFont(p, Font::system(12));
    const QFont bold = paintFont(p, Font::system(13, Font::Weight::Bold));
    switch (layer.kind) {
    case LayerKind::Alert:
    case LayerKind::ConfirmationDialog:
    case LayerKind::FileImporter: {
        const double width = 280;
        QStringList lines;
        QString title = layer.title;
        if (layer.kind == LayerKind::FileImporter) {
            title = QStringLiteral("Open");
            lines << layer.fileRequest.allowedTypes.join(QStringLiteral(", "));
        } else if (!layer.message.isEmpty()) {
            lines << layer.message;
        }
        TextStyle messageStyle;
        messageStyle.font = Font::system(12);
        messageStyle.alignment = TextAlignment::Center;
        const TextLayout message = layoutText(lines.join(QLatin1Char('\n')), messageStyle, width - 32, std::nullopt);
        const size_t buttonCount = layer.kind == LayerKind::FileImporter ? 2 : layer.buttons.size();
        const double height = 20 + 20 + message.size.height() + 14 + double(buttonCount) * 30 + 10;
        const QRectF box((window.width() - width) / 2, std::max(20.0, (window.height() - height) / 3), width, height);
        p.fillRect(QRectF(QPointF(0, 0), window), q(c.dimming));
        QPainterPath path;
        path.addRoundedRect(box, 12, 12);
        p.fillPath(path.translated(0, 4), q(c.layerShadow));
        p.fillPath(path, q(c.alertBackground));
        p.setPen(q(c.text));
        p.setFont(bold);
        if (layer.titleVisible) {
            p.drawText(QRectF(box.left() + 16, box.top() + 16, width - 32, 20), Qt::AlignHCenter | Qt::AlignVCenter, title);
        }
        p.setFont(body);
        double y = box.top() + 40 + message.ascent;
        for (const auto& line : message.lines) {
            p.drawText(QPointF(box.left() + (width - line.width) / 2, y), line.text);
            y += message.lineHeight;
        }
        double by = box.top() + 40 + message.size.height() + 14;
        std::vector<std::pair<QString, ButtonRole>> buttons;
        if (layer.kind == LayerKind::FileImporter) {
            buttons = {{QStringLiteral("Open"), ButtonRole::Normal}, {QStringLiteral("Cancel"), ButtonRole::Cancel}};
        } else {
            for (const auto& b : layer.buttons) {
                buttons.emplace_back(b.title, b.role);
            }
        }
        bool firstDefault = true;
        for (const auto& [text, role] : buttons) {
            const QRectF r(box.left() + 16, by, width - 32, 24);
            const bool isDefault = role == ButtonRole::Normal && firstDefault;
            firstDefault = firstDefault && !isDefault;
            QPainterPath b;
            b.addRoundedRect(r, 6, 6);
            p.fillPath(b, isDefault ? q(Color::accent()) : q(c.alertButton));
            p.setPen(isDefault ? QColor(Qt::white) : (role == ButtonRole::Destructive ? q(Color::negative()) : q(c.text)));
            p.drawText(r, Qt::AlignCenter, text);
            by += 30;
        }
        break;
    }
    case LayerKind::Menu: {
        const double rowHeight = 22;
        std::vector<const MenuItem*> rows;
        std::function<void(const std::vector<MenuItem>&)> flat = [&](const std::vector<MenuItem>& items) {
            for (const auto& i : items) {
                rows.push_back(&i);
                if (i.kind == MenuItem::Kind::Section) {
                    flat(i.children);
                }
            }
        };
        flat(layer.items);
        // Entries with images all move their titles right, so that the titles stay in one column.
        const bool images = std::any_of(rows.begin(), rows.end(), [](const MenuItem* r) { return !r->imageName.isEmpty(); });
        const double titleLeft = images ? 46 : 24;
        double width = 160;
        for (const auto* r : rows) {
            width = std::max(width, measureAdvance(measuringFont(Font::system(13), 0), r->title) + titleLeft + 36);
        }
        QRectF box(layer.anchor.left(), layer.anchor.bottom() + 4, width, rowHeight * double(rows.size()) + 10);
        box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, window.width() - box.width())));
        const bool roomAbove = layer.anchor.top() - 4 - box.height() >= 0;
        if (box.bottom() > window.height() || (layer.arrowEdge == Edge::Top && roomAbove)) {
            box.moveBottom(layer.anchor.top() - 4);
        }
        QPainterPath path;
        path.addRoundedRect(box, 6, 6);
        p.fillPath(path.translated(0, 3), q(c.layerShadow));
        p.fillPath(path, q(c.menuBackground));
        p.strokePath(path, QPen(q(c.layerBorder), 0.5));
        double y = box.top() + 5;
        p.setFont(paintFont(p, Font::system(13)));
        for (const auto* item : rows) {
            const QRectF r(box.left(), y, box.width(), rowHeight);
            if (item->kind == MenuItem::Kind::Divider) {
                p.fillRect(QRectF(r.left() + 8, r.center().y(), r.width() - 16, 1), q(c.separator));
            } else {
                QColor color = item->isDisabled ? q(c.menuDisabled)
                                                : (item->role == ButtonRole::Destructive ? q(Color::negative()) : q(c.text));
                if (item->kind == MenuItem::Kind::Section) {
                    color = q(c.chartLabel);
                }
                if (item->isChecked) {
                    drawSymbol(p, QStringLiteral("checkmark"), QRectF(r.left() + 6, r.top() + 4, 14, 14), QBrush(color));
                }
                if (!item->imageName.isEmpty()) {
                    const double scale = deviceScale(p);
                    const QImage image = ImageCatalog::shared().image(item->imageName, rasterSize(QSizeF(16, 16), scale), scale);
                    if (!image.isNull()) {
                        p.drawImage(QRectF(r.left() + 24, r.top() + 3, 16, 16), tinted(image, QBrush(color)));
                    }
                }
                p.setPen(color);
                p.drawText(QRectF(r.left() + titleLeft, r.top(), r.width() - titleLeft - 8, r.height()),
                           Qt::AlignVCenter | Qt::AlignLeft, item->title);
                if (item->kind == MenuItem::Kind::Submenu) {
                    drawSymbol(p, QStringLiteral("chevron.right"), QRectF(r.right() - 18, r.top() + 5, 12, 12), QBrush(color));
                }
            }
            y += rowHeight;
        }
        break;
    }
    default:
        break;
    }
    p.restore();
}

void Renderer::setUpPainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

OpaqueCover Renderer::coverOf(const QPainter& p, const std::vector<const Element*>& roots) const {
    if (roots.empty() || !options_.skipHidden || p.opacity() < 1 || p.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return {};
    }
    QRectF visible;
    if (p.hasClipping()) {
        visible = p.clipBoundingRect();
    } else {
        for (const Element* root : roots) {
            visible |= root->paintBounds;
        }
    }
    return OpaqueCover(roots, p.deviceTransform(), visible, options_.animator);
}

void Renderer::fillUncovered(QPainter& p, const QRectF& area, const QColor& color, const OpaqueCover& cover) {
    const auto fill = [&] {
        if (!fillOnWholePixels(p, area, color)) {
            p.fillRect(area, color);
        }
    };
    if (cover.region().isEmpty()) {
        fill();
        return;
    }
    // The whole area filled within each part left showing, so that its edges are drawn as they would be.
    const QTransform toWindow = cover.device().inverted();
    for (const QRect& part : cover.uncovered(area)) {
        p.save();
        p.setClipRect(toWindow.mapRect(QRectF(part)), Qt::IntersectClip);
        fill();
        p.restore();
    }
}

void Renderer::drawLayer(QPainter& p, const ViewGraph& graph, const Layer& layer, bool chrome,
                         const std::optional<QColor>& background) const {
    const QRectF painted = p.hasClipping() ? p.clipBoundingRect() : layer.frame;
    if (!layer.root) {
        if (background) {
            p.fillRect(painted, *background);
        }
        return;
    }
    const PaintCount counted(*this);
    p.save();
    setUpPainter(p);
    const OpaqueCover cover = coverOf(p, {layer.root.get()});
    if (background) {
        fillUncovered(p, painted, *background, cover);
    }
    if (chrome && layer.kind != LayerKind::Window) {
        drawLayerChrome(p, layer, &cover.coveredFrom(0));
    }
    const OpaqueCover* const outer = std::exchange(cover_, &cover);
    drawElement(p, *layer.root, graph.focusedElement());
    cover_ = outer;
    if (graph.isUnderSheet(layer)) {
        p.fillRect(painted, plumloft::viewkit::chrome().sheetBackdrop.resolved(layer.colorScheme));
    }
    p.restore();
}

void Renderer::drawGraph(QPainter& p, const ViewGraph& graph) const {
    const PaintCount counted(*this);
    p.save();
    setUpPainter(p);
    p.setClipRect(QRectF(QPointF(0, 0), graph.windowSize()), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    const ColorScheme scheme = graph.colorScheme();
    // One cover for every layer's tree: a sheet's opaque content hides what the window and its own box draw beneath it.
    std::vector<const Element*> roots;
    for (const auto& layer : graph.layers()) {
        if (layer->root) {
            roots.push_back(layer->root.get());
        }
    }
    const OpaqueCover cover = coverOf(p, roots);
    fillUncovered(p, QRectF(QPointF(0, 0), graph.windowSize()), options_.windowBackground.resolved(scheme), cover);
    const Element* focused = graph.focusedElement();
    size_t tree = 0;
    for (const auto& layer : graph.layers()) {
        if (layer->root) {
            if (layer->kind == LayerKind::Sheet) {
                QPainterPath window;
                window.addRect(QRectF(QPointF(0, 0), graph.windowSize()));
                fillOutline(p, window, chrome().sheetBackdrop.resolved(scheme), &cover.coveredFrom(tree));
            }
            if (layer->kind != LayerKind::Window) {
                drawLayerChrome(p, *layer, &cover.coveredFrom(tree));
            }
            const OpaqueCover* const outer = std::exchange(cover_, &cover);
            drawElement(p, *layer->root, focused);
            cover_ = outer;
            ++tree;
        } else if (options_.drawDataLayers) {
            drawDataLayer(p, *layer, graph);
        }
    }
    if (auto tip = graph.tooltip(); tip && options_.drawDataLayers) {
        const QFont font = paintFont(p, Font::system(11));
        const double width = measureAdvance(measuringFont(Font::system(11), 0), tip->text) + 12;
        QRectF box(tip->anchor.left(), tip->anchor.bottom() + 4, width, 18);
        box.moveLeft(std::clamp(box.left(), 0.0, std::max(0.0, graph.windowSize().width() - width)));
        p.fillRect(box, chrome().tooltipBackground.resolved(scheme));
        p.setPen(chrome().tooltipBorder.resolved(scheme));
        p.drawRect(box);
        p.setFont(font);
        p.setPen(chrome().text.resolved(scheme));
        p.drawText(box, Qt::AlignCenter, tip->text);
    }
    p.restore();
}

QImage Renderer::snapshot(const ViewGraph& graph, double scale) const {
    const QSize pixels = (graph.windowSize() * scale).toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawGraph(painter, graph);
    painter.end();
    return image;
}

}  // namespace plumloft::viewkit
