#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "viewkit/shape.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft::testing {

// One Kivo record held by the test behind the binding a section edits; every write is recorded. Sections are
// hosted on the page background at the top of a window, with the theme in the environment; analytics events are
// caught.
class KivoSectionTest : public KivoScreenTest {
protected:
    using Section = std::function<viewkit::View(viewkit::Binding<Kivo>)>;

    void SetUp() override {
        KivoScreenTest::SetUp();
        Logger::setClients(&profile_, &selfHosted_);
    }
    void TearDown() override {
        Logger::setClients(nullptr, nullptr);
        KivoScreenTest::TearDown();
    }

    viewkit::Binding<Kivo> binding() {
        return viewkit::Binding<Kivo>([this] { return kivo_; },
                                      [this](Kivo edited) {
                                          // A refusing store (a lock, a Kivo gone) keeps the record as it was.
                                          if (!refuseWrites_) {
                                              kivo_ = edited;
                                          }
                                          writes_.push_back(std::move(edited));
                                          // The record is no observable object: the section is redrawn by hand.
                                          if (current_) {
                                              current_->graph().invalidate();
                                          }
                                      });
    }
    std::unique_ptr<viewkit::testing::HeadlessHost> host(Section section,
                                                         viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark,
                                                         QSizeF size = QSizeF(600, 200)) {
        auto made = std::make_unique<viewkit::testing::HeadlessHost>(
            [this, section, scheme] {
                return section(binding())
                    .padding(16)
                    .frame(
                        {.maxWidth = viewkit::kInfinity, .maxHeight = viewkit::kInfinity, .alignment = viewkit::Alignment::top()})
                    .background(viewkit::View(viewkit::Rectangle()).foregroundColor(DSColor::bgPrimary()))
                    .environmentObject(theme_)
                    .colorScheme(scheme);
            },
            size, plumloft::testing::appEnvironment(scheme));
        current_ = made.get();
        return made;
    }
    // An edit that reaches the record from elsewhere (another device's, synced in).
    void editElsewhere(const std::function<void(Kivo&)>& edit) {
        edit(kivo_);
        if (current_) {
            current_->graph().invalidate();
            current_->update();
        }
    }

    Kivo kivo_ = makeKivo();
    std::vector<Kivo> writes_;
    bool refuseWrites_ = false;
    std::shared_ptr<AppConfig> theme_ = std::make_shared<AppConfig>();
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    // The host made last, which the writes redraw.
    viewkit::testing::HeadlessHost* current_ = nullptr;
};

}  // namespace plumloft::testing
