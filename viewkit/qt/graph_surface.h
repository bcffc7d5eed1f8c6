#pragma once

// A widget that draws one layer of a view graph (the window's own content, a sheet or a popover) and turns
// Qt input into the graph's input: pointer, wheel, hover with cursor shapes, keys, and file drops. Text
// fields, secure fields and editors of the layer get real QLineEdit/QPlainTextEdit widgets laid over them;
// focus and submission go both ways between those and the graph.
//
// The surface does not own its host. A widget may outlive what it shows by a turn of the event loop (it is
// deleted later, and Qt still sends it Leave and the like meanwhile): once its owner has let the host go, the
// surface draws nothing and passes no more events on. The host an event reaches is kept alive until that
// event is handled, so a view's action may release the content it is part of.

#include <QPointer>
#include <QWidget>
#include <optional>

#include "platform/foundation/signal.h"
#include "viewkit/damage_tracker.h"
#include "viewkit/qt/graph_host.h"

class QKeyEvent;

namespace plumloft::viewkit::qt {

// The key press a Qt key event stands for; absent for keys views do not see (modifier keys alone).
std::optional<KeyPress> keyPressFor(int qtKey, Qt::KeyboardModifiers qtModifiers, const QString& text);
Modifiers modifiersFor(Qt::KeyboardModifiers qtModifiers);
Qt::CursorShape cursorFor(CursorShape shape);

class GraphSurface : public QWidget {
    Q_OBJECT
public:
    // `layerKey` absent: the window's own layer.
    GraphSurface(const std::shared_ptr<GraphHost>& host, std::optional<uint64_t> layerKey, QWidget* parent = nullptr);
    ~GraphSurface() override;

    // The host, while its owner keeps it; null after.
    std::shared_ptr<GraphHost> host() const { return host_.lock(); }
    // The layer drawn, while the host has it; null after (the surface then takes no input).
    const Layer* layer() const;
    // Where the layer's top-left corner is in window coordinates.
    QPointF origin() const;
    QPointF toWindow(QPointF local) const { return local + origin(); }
    QPointF fromWindow(QPointF window) const { return window - origin(); }
    // A colour filled under the layer where its views leave the surface showing. An opaque one makes the surface
    // opaque: nothing under it (the window's own background) is painted, nor filled when it is rendered alone.
    void setBackground(std::optional<QColor> color);
    // The editor laid over a text field of this layer, if any (tests and focus handling).
    QWidget* editorFor(const Element* element) const;
    std::vector<QWidget*> editors() const;

Q_SIGNALS:
    // After each paint of the surface.
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Editor {
        std::weak_ptr<Element> element;
        QPointer<QWidget> widget;
        bool multiline = false;
        bool secure = false;
    };
    // The host while it lives, for the input handlers: none when it is gone or no longer has this layer.
    std::shared_ptr<GraphHost> liveHost() const;
    void syncEditors();
    // Asks Qt to repaint what changed in the layer since it was last asked to.
    void updateDamage();
    void removeEditors(std::vector<Editor>& editors);
    void updateCursor(GraphHost& host);
    Editor* editorOf(QObject* widget);
    bool routeEditorKey(Editor& editor, QKeyEvent* event);
    void editorEdited(QWidget* widget, const QString& text);

    std::weak_ptr<GraphHost> host_;
    std::optional<uint64_t> layerKey_;
    std::optional<QColor> background_;
    std::vector<Editor> editors_;
    DamageTracker damage_;
    Subscription updated_;
    Subscription paint_;
    bool syncing_ = false;
};

}  // namespace plumloft::viewkit::qt
