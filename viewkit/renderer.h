#pragma once

// Draws laid-out element trees with QPainter into any paint device: a window, an offscreen image, a printer.
// It reads frames the layout engine computed and never changes the tree.

#include <QImage>
#include <QPainter>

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
        // An animating host answers the opacity to draw an element with, given the one its modifiers ask for.
        std::function<double(const Element&, double)> presentedOpacity;
    };

    Renderer() = default;
    explicit Renderer(Options options) : options_(options) {}

    // The whole window: its content and every layer over it. The painter is in window coordinates.
    void drawGraph(QPainter& painter, const ViewGraph& graph) const;
    // One presented layer without the window under it: its chrome when `chrome` is set, then its tree. The
    // painter is in window coordinates.
    void drawLayer(QPainter& painter, const ViewGraph& graph, const Layer& layer, bool chrome) const;
    // One element and its descendants.
    void drawElement(QPainter& painter, const Element& element, const Element* focused = nullptr) const;
    // The window as an image of `scale` device pixels per point.
    QImage snapshot(const ViewGraph& graph, double scale = 1.0) const;

private:
    void drawContent(QPainter& painter, const Element& element, const Element* focused) const;
    void drawPrimitive(QPainter& painter, const Element& element, const Element* focused) const;
    void drawLayerChrome(QPainter& painter, const Layer& layer) const;
    static void setUpPainter(QPainter& painter);
    void drawDataLayer(QPainter& painter, const Layer& layer, const ViewGraph& graph) const;
    Options options_;
};

// A QBrush for a shape style within `rect`, its colours resolved against `scheme`.
QBrush brushFor(const ShapeStyle& style, const QRectF& rect, ColorScheme scheme);

}  // namespace plumloft::viewkit
