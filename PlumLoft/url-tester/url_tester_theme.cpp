#include "PlumLoft/url-tester/url_tester_theme.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "viewkit/component.h"

namespace plumloft {

namespace {

class ThemedView final : public viewkit::Component {
public:
    explicit ThemedView(std::function<viewkit::View(const AppConfig&)> make) : make_(std::move(make)) {}
    viewkit::View body() override { return make_(themeOf(environment())); }

private:
    std::function<viewkit::View(const AppConfig&)> make_;
};

}  // namespace

viewkit::View Themed(std::function<viewkit::View(const AppConfig&)> make) {
    return viewkit::Make<ThemedView>(std::move(make));
}

}  // namespace plumloft
