#pragma once

// A popover with a view tree of its own, shown from something that is not a view (the tray item): it takes
// its content's ideal size, hangs off an anchor rectangle on screen with an arrow and closes when the user
// clicks elsewhere. The content is built afresh at every opening and released at every close.

#include <memory>

#include "viewkit/qt/graph_host.h"
#include "viewkit/qt/popover_frame.h"

namespace plumloft::viewkit::qt {

class GraphSurface;

class PopoverWindow {
public:
    explicit PopoverWindow(PopoverChrome chrome = {});
    ~PopoverWindow();
    PopoverWindow(const PopoverWindow&) = delete;
    PopoverWindow& operator=(const PopoverWindow&) = delete;

    // Builds the content and shows it hanging off the `arrowEdge` edge of `anchor` (global coordinates; Bottom
    // opens below it), `width` wide when given, else at its ideal width, and as high as it needs.
    void show(std::function<View()> root, EnvironmentValues environment, const QRect& anchor, Edge arrowEdge = Edge::Bottom,
              std::optional<double> width = std::nullopt);
    // Closes as a click elsewhere would; the close callback runs.
    void performClose();
    bool isShown() const;
    // Runs after every close, however it came about; the content is gone by then.
    void setDidClose(std::function<void()> didClose) { didClose_ = std::move(didClose); }

    PopoverFrame* frame() const { return frame_.get(); }
    GraphHost* host() const { return host_.get(); }

private:
    void fit();
    void closed();

    std::unique_ptr<PopoverFrame> frame_;
    std::shared_ptr<GraphHost> host_;
    GraphSurface* surface_ = nullptr;
    Subscription updated_;
    QRect anchor_;
    Edge edge_ = Edge::Bottom;
    std::optional<double> width_;
    std::function<void()> didClose_;
    bool closing_ = false;
};

}  // namespace plumloft::viewkit::qt
