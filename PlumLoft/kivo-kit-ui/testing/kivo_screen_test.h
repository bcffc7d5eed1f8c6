#pragma once

#include <gtest/gtest.h>

#include "PlumLoft/model/testing/kivo_test_support.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/manual_run_loop.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft::testing {

// Kivo screens on the headless host at a fixed time, zone and locale, on a virtual main run loop, with the
// fonts and design icons loaded.
class KivoScreenTest : public KivoTimeTest {
protected:
    void SetUp() override {
        KivoTimeTest::SetUp();
        RunLoop::setMain(&loop_);
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
    }
    void TearDown() override {
        RunLoop::setMain(nullptr);
        KivoTimeTest::TearDown();
    }
    // Compares the host's picture with testdata/<name>.png beside `testFile` (pass __FILE__).
    static void expectGolden(viewkit::testing::HeadlessHost& host, const char* testFile, const char* name) {
        const auto result = viewkit::testing::compareWithGolden(host.snapshot(1.0),
                                                                viewkit::testing::goldenPath(testFile, QString::fromUtf8(name)));
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }

    ManualRunLoop loop_;
};

}  // namespace plumloft::testing
