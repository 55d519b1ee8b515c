// Opening web addresses: only http and https addresses with a host reach the launcher, unchanged.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/url_opener.h"

namespace {

TEST(UrlOpener, OnlyHttpAndHttpsAddressesReachTheLauncher) {
    std::vector<std::string> launched;
    // The recorder stands in for the real launcher, so no browser starts, and its true result lets
    // OpenUrl report success. The old launcher is kept to be put back at the end.
    engine::UrlLauncher previous = engine::SetUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://quillo.example/privacy", true},
        {"http://quillo.example", true},
        {"HTTPS://quillo.example/a?b=c#d", true},
        {"", false},
        {"quillo.example/privacy", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@quillo.example", false},
        {"ftp://quillo.example", false},
        {"https://", false},
        {"https:///path", false},
        {"httpsx://quillo.example", false},
        {"-https://quillo.example", false},
        {"https://quillo.example/a b", false},
        {"https://quillo.example/;rm -rf ~", false},
        {"https://quillo.example/\nrm", false},
        {"https://quillo.example/$(reboot)", true},  // handed over as one argument, never to a shell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Without this, an accepted address from an earlier row would still be listed when a later
        // row expects nothing.
        launched.clear();
        EXPECT_EQ(engine::IsOpenableUrl(c.url), c.opens);
        EXPECT_EQ(engine::OpenUrl(c.url), c.opens);
        if (c.opens) EXPECT_EQ(launched, std::vector<std::string>{c.url});
        else EXPECT_TRUE(launched.empty());
    }
    // The recorder holds a reference to the local list, so it must not stay installed after the
    // test returns.
    engine::SetUrlLauncher(std::move(previous));
}

}  // namespace
