#include "viewkit/qt/graph_host.h"

namespace plumloft::viewkit::qt {

GraphHost::GraphHost(std::function<View()> root, EnvironmentValues environment)
    : graph_(std::make_unique<ViewGraph>(std::move(root), std::move(environment))),
      animator_(std::make_unique<Animator>(*graph_)) {
    Renderer::Options options;
    options.drawDataLayers = false;
    options.drawTextInputContent = false;
    options.animator = animator_.get();
    renderer_ = std::make_unique<Renderer>(options);
    animator_->setFrameCallback([this] { needsPaint.send(); });
    graph_->setDidUpdate([this] {
        animator_->graphDidUpdate();
        didUpdate.send();
        needsPaint.send();
    });
}

GraphHost::~GraphHost() {
    // The graph tears its tree down first; nothing may call back into a half-destroyed host.
    graph_->setDidUpdate({});
    animator_.reset();
    graph_.reset();
}

}  // namespace plumloft::viewkit::qt
