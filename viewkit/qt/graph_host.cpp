#include "viewkit/qt/graph_host.h"

namespace plumloft::viewkit::qt {

namespace {
Renderer::Options hostOptions(const Animator& animator) {
    Renderer::Options options;
    options.drawDataLayers = false;
    options.drawTextInputContent = false;
    options.presentedOpacity = [&animator](const Element& e, double opacity) { return animator.presentedOpacity(e, opacity); };
    return options;
}
}  // namespace

GraphHost::GraphHost(std::function<View()> root, EnvironmentValues environment)
    : renderer_(hostOptions(animator_)), graph_(std::make_unique<ViewGraph>(std::move(root), std::move(environment))) {
    animator_.setFrameCallback([this] { needsPaint.send(); });
    graph_->setDidUpdate([this] {
        animator_.graphDidUpdate(*graph_);
        didUpdate.send();
        needsPaint.send();
    });
}

GraphHost::~GraphHost() {
    // The graph tears its tree down first; nothing may call back into a half-destroyed host.
    graph_->setDidUpdate({});
    graph_.reset();
}

}  // namespace plumloft::viewkit::qt
