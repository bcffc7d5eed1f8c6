#pragma once

// Draws laid-out element trees with QPainter into any paint device: a window, an offscreen image, a printer.
// It reads frames the layout engine computed and never changes the tree, except for the raster images it
// keeps on elements: the blurred shadow and masked content of an element are drawn again from their images
// until the element's content changes. Children outside the painter's clip are skipped.

#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

#include "viewkit/animator.h"
#include "viewkit/chart.h"
#include "viewkit/kept_raster.h"
#include "viewkit/opaque_cover.h"
#include "viewkit/raster_lru.h"
#include "viewkit/shaped_text.h"
#include "viewkit/view_graph.h"

namespace plumloft::viewkit {

class Renderer {
public:
    struct Options {
        // Draw alerts, menus, file dialogs and tooltips the way the headless host pictures them; a host with
        // native dialogs turns this off.
        bool drawDataLayers = true;
        // Draw the words of text fields; a host that lays real line edits over them turns this off and keeps
        // only the box and the focus ring.
        bool drawTextInputContent = true;
        Color windowBackground = Color::windowBackground();
        // The animations to draw, in a host that animates.
        const Animator* animator = nullptr;
        // Keep shadow and mask rasters between paints; skip what lies outside the clip. Off only for the
        // benchmarks' baseline.
        bool cacheRasters = true;
        bool cullOutsideClip = true;
        // Vector images rendered at the size they are drawn. Off only for the benchmarks' baseline, which
        // renders them at a sixteenth of their width in points per pixel, as they once were.
        bool imagesAtDrawnSize = true;
        // Keep the shaped glyphs of text lines between paints. Off only for the benchmarks' baseline.
        bool cacheShapedText = true;
        // Keep the pictures of stroked outlines, small filled shapes, chart marks and lines of text between paints, from the
        // second paint on: making them would only delay the first picture of a window. Off only for the
        // benchmarks' baseline.
        bool keepShapeRasters = true;
        // Leave undrawn what opaque rectangles drawn later hide: the window's background under them and views
        // wholly beneath them. Off only for tests and the benchmarks' baseline.
        bool skipHidden = true;
    };
    // What paints did, for tests and benchmarks.
    struct Stats {
        uint64_t elementsDrawn = 0;
        uint64_t layersRendered = 0;
        uint64_t shadowsBlurred = 0;
        // Pictures scaled or tinted for an image view.
        uint64_t imagesPrepared = 0;
        // Pictures made of shapes, chart marks and lines of text, to be drawn again from.
        uint64_t shapesRasterised = 0;
        // Pictures made of small clipped views, to be copied while their content stays the same.
        uint64_t clippedViewsRasterised = 0;
        // Views left undrawn, with their descendants, because opaque views drawn after them hide them.
        uint64_t viewsHidden = 0;
        // Rectangles, and large outlines filled in pieces, filled only where opaque views drawn after them leave them
        // showing.
        uint64_t fillsTrimmed = 0;
    };

    Renderer() = default;
    explicit Renderer(Options options) : options_(options) {}

    // The whole window: its content and every layer over it. The painter is in window coordinates.
    void drawGraph(QPainter& painter, const ViewGraph& graph) const;
    // One presented layer without the window under it: its chrome when `chrome` is set, then its tree, over
    // `background` where its views leave the painter's clip showing. The painter is in window coordinates.
    void drawLayer(QPainter& painter, const ViewGraph& graph, const Layer& layer, bool chrome,
                   const std::optional<QColor>& background = std::nullopt) const;
    // One element and its descendants.
    void drawElement(QPainter& painter, const Element& element, const Element* focused = nullptr) const;
    // The window as an image of `scale` device pixels per point.
    QImage snapshot(const ViewGraph& graph, double scale = 1.0) const;
    const Stats& stats() const { return stats_; }

private:
    void drawContent(QPainter& painter, const Element& element, const Element* focused) const;
    void drawChildren(QPainter& painter, const Element& element, const Element* focused) const;
    void drawWithRasters(QPainter& painter, const Element& element, const Element* focused, const ShadowAttr* shadow,
                         const MaskAttr* mask) const;
    uint64_t contentSignature(const Element& element, const Element* focused, double scale) const;
    // Draws a small clipped view from the picture kept on it, made within `clips` when its content changed. False
    // when the painter could not copy such a picture as drawing would have drawn it.
    bool drawClippedFromRaster(QPainter& painter, const Element& element, const Element* focused,
                               const std::vector<const ShapeAttr*>& clips) const;
    void drawPrimitive(QPainter& painter, const Element& element, const Element* focused) const;
    void drawImage(QPainter& painter, const Element& element, const QBrush& tint) const;
    // A shape's fill and stroke, each from a kept picture where that is as good as drawing it.
    void drawShape(QPainter& painter, const Element& element, const QPainterPath* fill, const QBrush& brush,
                   const QPainterPath* stroke, const QPen& pen, bool keeps) const;
    // Fills `outline`, in pieces where the painter lets that give the pixels filling it at once gives, leaving out the
    // device pixels in `hidden`; true when it was filled in pieces.
    bool fillOutline(QPainter& painter, const QPainterPath& outline, const QBrush& brush, const QRegion* hidden = nullptr) const;
    void drawChartMarks(QPainter& painter, const Element& element, const std::vector<ChartMark>& marks,
                        const std::function<QPointF(double, double)>& toPoint,
                        const std::function<QBrush(const ShapeStyle&)>& brush, const QRectF& clip, bool keeps) const;
    // The box, arrow and shadow of a sheet or popover, leaving out the device pixels in `hidden`.
    void drawLayerChrome(QPainter& painter, const Layer& layer, const QRegion* hidden) const;
    static void setUpPainter(QPainter& painter);
    // What opaque views of `roots`, drawn one tree after the other, hide as the painter draws them now; nothing where
    // skipping is off.
    OpaqueCover coverOf(const QPainter& painter, const std::vector<const Element*>& roots) const;
    // Draws into a picture of a view's content: what hides parts of the view where it is now does not go with it.
    void drawWithoutCover(const std::function<void()>& draw) const;
    // `area` filled with `color` where `cover` leaves it showing.
    static void fillUncovered(QPainter& painter, const QRectF& area, const QColor& color, const OpaqueCover& cover);
    void drawDataLayer(QPainter& painter, const Layer& layer, const ViewGraph& graph) const;
    // One line of text at its baseline origin, from the shaped-text cache where it is on.
    void drawTextLine(QPainter& painter, const QPointF& origin, const QString& text) const;
    // Marks the renderer as having painted once when a paint ends.
    struct PaintCount {
        explicit PaintCount(const Renderer& r) : renderer(r) {}
        ~PaintCount() { renderer.paintedOnce_ = true; }
        const Renderer& renderer;
    };
    bool keepsPictures() const { return options_.keepShapeRasters && paintedOnce_; }
    Options options_;
    mutable Stats stats_;
    mutable bool paintedOnce_ = false;
    // The cover of the layer being drawn, while one is.
    mutable const OpaqueCover* cover_ = nullptr;
    // How many clip outlines (antialiased at their edges) are set on the painter.
    mutable int outlineClips_ = 0;
    std::shared_ptr<ShapedTextCache> shapedText_ = std::make_shared<ShapedTextCache>();
    std::shared_ptr<KeptRasters> keptShapes_ = std::make_shared<KeptRasters>();
    // Pictures scaled or tinted for image views, by what they were made of, for views that have none kept yet: the
    // icons of a page built afresh (each row's) are those of the page before. Dropped past a budget, the least
    // recently drawn first.
    struct PreparedImageKey {
        qint64 source = 0;
        QSize pixels;
        double scale = 1;
        quint64 tint = 0;
        bool shrink = false;
        bool smooth = true;
        bool operator==(const PreparedImageKey&) const = default;
    };
    struct PreparedImageKeyHash {
        size_t operator()(const PreparedImageKey& k) const {
            return qHashMulti(0, k.source, k.pixels.width(), k.pixels.height(), k.scale, k.tint, k.shrink, k.smooth);
        }
    };
    std::shared_ptr<RasterLru<PreparedImageKey, PreparedImageKeyHash>> preparedImages_ =
        std::make_shared<RasterLru<PreparedImageKey, PreparedImageKeyHash>>(4 * 1024 * 1024);
};

// A QBrush for a shape style within `rect`, its colours resolved against `scheme`.
QBrush brushFor(const ShapeStyle& style, const QRectF& rect, ColorScheme scheme);

// The shape a screen draws behind a plain field: the nearest background shape among the wrappers (padding, frames,
// backgrounds) around the field, before any container with other content. The field draws its focus ring and its
// disabled veil along its outline, beyond the field's own frame; null when there is none.
const Element* fieldBackgroundShape(const Element& field);

// Whether a view of this kind draws something of its own, rather than only placing, wrapping or modifying what it
// holds.
bool drawsOfItsOwn(NodeKind kind);

// Whether a modifier of this kind turns, scales, moves by a geometry effect, shadows or masks all of what its view
// holds: the view's content is drawn through it as a whole.
bool drawsContentAsAWhole(AttrKind kind);

// Mixes into `h` the values of `e` the renderer reads as it draws rather than from the element's description (a
// selection, a field's text, a slider's value): whatever decides whether a picture is still right includes them.
uint64_t mixDrawnValues(uint64_t h, const Element& e);

// Mixes into `h` every value an animation makes a view draw in place of its model's, to the last bit: a picture of
// what holds the view, or the damage of a frame, changes as soon as any of it moves on.
uint64_t mixPresentation(uint64_t h, const Presentation& presented);

}  // namespace plumloft::viewkit
