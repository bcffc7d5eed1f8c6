#include "PlumLoft/model/site_input.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/favicon_host.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::optionalText;

TEST(SiteInputTest, NormalisesTypedSites) {
    const std::pair<const char*, std::optional<const char*>> cases[] = {
        {"  HTTPS://WWW.Example.COM/News/  ", "example.com/news"},
        {"http://https://a.b", "https://a.b"},
        {"http://www.a.test", "a.test"},
        {"www.http://a.test", "http://a.test"},
        {"example.com///", "example.com"},
        {"example.com/path?x=1", "example.com/path?x=1"},
        {"Example.com:8080/#Top", "example.com:8080/#top"},
        {"\n a.test \t", "a.test"},
        {"a\tb.test", "a\tb.test"},
        {"a b.test", std::nullopt},
        {"https://", std::nullopt},
        {"www.", std::nullopt},
        {"/", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"ÉCOLE.test", "école.test"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(normalizeSiteInput(QString::fromUtf8(input)), optionalText(expected)) << input;
    }
}

TEST(FaviconHostTest, KeepsOnlyAHostWithTwoLabels) {
    const std::pair<const char*, std::optional<const char*>> cases[] = {
        {"https://www.News.test/a?b#c", "news.test"},
        {"*.shop.test:8080", "shop.test"},
        {"*.*.example.com", "example.com"},
        {"*.*.*.www.video.test", "video.test"},
        {" sub.site.test/path ", "sub.site.test"},
        {"site.test#top", "site.test"},
        {"localhost", std::nullopt},
        {"news", std::nullopt},
        {"www.test", std::nullopt},
        {"a.*.test", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [pattern, expected] : cases) {
        EXPECT_EQ(normalizedFaviconHost(QString::fromUtf8(pattern)), optionalText(expected)) << pattern;
    }
}

}  // namespace
}  // namespace plumloft
