#include "PlumLoft/ui-kit/request_review_view.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "viewkit/views.h"

namespace plumloft {

viewkit::View RequestReviewView::body() {
    const std::function<void()> requestReview = environment().get<RequestReviewKey>();
    const AppConfig& theme = themeOf(environment());
    return viewkit::Text(QStringLiteral("Rate me"))
        .font(theme.regularMediumFont)
        .foregroundColor(*theme.mainThemeDarkForegroundColor)
        .onAppear([requestReview] {
            if (requestReview) {
                requestReview();
            }
        });
}

}  // namespace plumloft
