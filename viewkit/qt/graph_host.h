#pragma once

// One view graph as a Qt host drives it: the graph, the renderer set up for real windows (native dialogs,
// real text editors, animated values) and the animator. Every window, sheet, popover and panel of the host
// draws a layer of a GraphHost through a GraphSurface.

#include <memory>

#include "platform/foundation/signal.h"
#include "viewkit/animator.h"
#include "viewkit/renderer.h"

namespace plumloft::viewkit::qt {

class GraphHost {
public:
    explicit GraphHost(std::function<View()> root, EnvironmentValues environment = {});
    ~GraphHost();
    GraphHost(const GraphHost&) = delete;
    GraphHost& operator=(const GraphHost&) = delete;

    ViewGraph& graph() { return *graph_; }
    const ViewGraph& graph() const { return *graph_; }
    Animator& animator() { return *animator_; }
    const Renderer& renderer() const { return *renderer_; }

    // After every settled update: presentations and editors follow the tree.
    Signal<> didUpdate;
    // Whenever what is drawn changed: after updates and on every animation frame.
    Signal<> needsPaint;

private:
    std::unique_ptr<ViewGraph> graph_;
    std::unique_ptr<Animator> animator_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace plumloft::viewkit::qt
