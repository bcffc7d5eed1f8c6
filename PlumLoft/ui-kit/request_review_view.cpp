#include "PlumLoft/ui-kit/request_review_view.h"

#include "viewkit/views.h"

namespace plumloft {

viewkit::View RequestReviewView::body() {
    const std::function<void()> requestReview = environment().get<RequestReviewKey>();
    // A view of no size rather than an empty one, which never appears.
    return viewkit::View(viewkit::Color::clear()).frame(0, 0).onAppear([requestReview] {
        if (requestReview) {
            requestReview();
        }
    });
}

}  // namespace plumloft
