/*
 * Checks which web root the terms, privacy and help addresses are built on, and that a page below
 * a root with a port loads in a web view. An address is fixed when it is first read, so the order
 * of overriding settings, starting the kit, reading and resetting decides each result.
 */
#include "flow/navigation/WebPages.hpp"

#include "foundation/settings/Settings.hpp"

#include <tessaline/ZembrioPay.hpp>
#include <tessaline/testing/FakeServer.hpp>
#include <tessaline/testing/KitEnvironment.hpp>

#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/net/URLRequest.hpp>
#include <tessaline/platform/web/WebView.hpp>

#include <gtest/gtest.h>

#include <string>

namespace tessaline {
namespace {

using Environment = Configuration::Environment;

const std::string kPublic = "https://www.pages.example/";
const std::string kHomologation = "https://homolog.pages.example/";

// Copies the current settings and changes just the two roots. They end in a slash because page
// names are appended directly.
Settings withWebRoots() {
    auto settings = Settings::current();
    settings.publicWebURL = kPublic;
    settings.homologationWebURL = kHomologation;
    return settings;
}

class WebPagesTest : public ::testing::Test {
protected:
    testing::KitEnvironment kit_;
    // Declared after the kit environment, so the override is undone first, while that environment
    // still exists.
    testing::SettingsOverride roots_{withWebRoots()};
};

// Reading the pages also fixes their addresses, so call it after the settings and the kit are in
// their final state.
void expectPagesBelow(const std::string& root) {
    EXPECT_EQ(WebPages::terms().absoluteString(), root + "terms");
    EXPECT_EQ(WebPages::privacy().absoluteString(), root + "terms#privacy-policy");
    EXPECT_EQ(WebPages::help().absoluteString(), root + "suporte");
}

TEST_F(WebPagesTest, OnlyAKitStartedInProductionUsesThePublicSite) {
    const struct {
        const char* name;
        std::optional<Environment> started; // none: not started
        std::string root;
    } cases[] = {
        {"not started", std::nullopt, kHomologation},
        {"sandbox", Environment::sandbox(), kHomologation},
        {"custom", Environment::custom(*platform::URL::parse(kit_.server().baseURL())),
         kHomologation},
        {"production", Environment::production(), kPublic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the second case would still see the addresses read in the first, and
        // "production" would fail.
        testing::KitEnvironment::reset();
        if (c.started)
            ZembrioPay::start("marketplace-1", Configuration(*c.started));
        expectPagesBelow(c.root);
    }
}

TEST_F(WebPagesTest, EachAddressKeepsTheBaseOfItsFirstReadUntilTheKitIsReset) {
    const auto terms = WebPages::terms();
    ZembrioPay::start("marketplace-1", Configuration(Environment::production()));

    EXPECT_EQ(WebPages::terms(), terms) << "read before the start";
    EXPECT_EQ(WebPages::terms().absoluteString(), kHomologation + "terms");
    // Each page remembers its own base: terms stays on homologation, while help, unread until now,
    // takes the public root.
    EXPECT_EQ(WebPages::help().absoluteString(), kPublic + "suporte") << "first read now";

    testing::KitEnvironment::reset();
    ZembrioPay::start("marketplace-1", Configuration(Environment::production()));
    EXPECT_EQ(WebPages::terms().absoluteString(), kPublic + "terms");
}

TEST_F(WebPagesTest, ARootWithAPortOpensItsPages) {
    testing::FakeServer site;
    // Privacy is served by this route too: its fragment is not sent to the server.
    site.on("GET", "terms",
            {.status = 200, .body = "Termos", .headers = {{"Content-Type", "text/html"}}});
    const std::string root = site.baseURL();
    ASSERT_TRUE(Settings::isWebRoot(root)) << root;
    auto settings = withWebRoots();
    settings.homologationWebURL = root;
    auto restore = testing::overrideSettings(settings);
    expectPagesBelow(root);

    auto webView = platform::web::WebView::create();
    webView->load(platform::net::URLRequest(WebPages::privacy()));
    // Stops once loading ends; reaching the limit fails here, before the document is examined.
    ASSERT_TRUE(platform::MainLoop::main().runUntil([&] { return !webView->isLoading(); }, 10));
    EXPECT_EQ(webView->documentStatusCode(), 200);
    EXPECT_EQ(webView->documentText(), "Termos");
}

} // namespace
} // namespace tessaline
