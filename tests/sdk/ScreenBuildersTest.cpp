/*
 * Checks that screen kinds map to the right builders, and that temporary changes to that mapping
 * are undone. The tests share one fixture, whose injector and web-page step go through the
 * registry to produce a coordinator; a dynamic cast then shows which builder ran. Since the
 * registry is reached through static calls, a replaced builder outlives the statement that set it,
 * so the tests end an object's scope or reset the kit before expecting the built-in one again.
 */
#include "support/ScreenTestSupport.hpp"

#include "flow/navigation/ScreenRegistry.hpp"
#include "screens/web_view/WebViewCoordinator.hpp"
#include "flow/navigation/ScreenRegistry.hpp"

#include <tessaline/testing/KitEnvironment.hpp>
#include <tessaline/testing/TestScreens.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tessaline {
namespace {

using testing::TestScreenCoordinator;

/// The payment's injector and a web-page step; building a screen loads nothing.
class ScreenBuildersTest : public ::testing::Test {
protected:
    ScreenBuildersTest() {
        injector_.registerValue(client_.client);
        injector_.registerValue(screentest::defaultsStore());
        injector_.registerValue(screentest::purchase("user-1"));
    }

    /// The coordinator the registry builds for the web page now.
    std::shared_ptr<NavigatableCoordinatorBase> buildWebPage() {
        auto built =
            ScreenRegistry::build(ScreenKind::webView, step_, injector_, SlideUpScale::reduced);
        // A failed build is recorded here and returned as null, which both casts in the tests
        // treat as a mismatch.
        EXPECT_TRUE(built);
        return built ? *built : nullptr;
    }
    static bool isBuiltIn(const std::shared_ptr<NavigatableCoordinatorBase>& screen) {
        return std::dynamic_pointer_cast<WebViewCoordinator>(screen) != nullptr;
    }

    // Members are destroyed in reverse order, so the injector goes before the client registered in
    // it, and the kit goes last.
    testing::KitEnvironment kit_;
    screentest::ScriptedClient client_;
    DependencyInjector injector_;
    Step step_{Module::webview, "", {{"url", "https://pages.example/"}}};
};

TEST_F(ScreenBuildersTest, TheRegistryStartsWithTheBuiltInBuildersWithoutAStartedKit) {
    const auto builtIn = builtInScreenBuilders();
    // Without these two checks, an empty map would let the loop below pass without testing
    // anything.
    ASSERT_TRUE(builtIn.contains(ScreenKind::onboarding));
    ASSERT_TRUE(builtIn.contains(ScreenKind::webView));
    for (const auto& [kind, builder] : builtIn) {
        SCOPED_TRACE(toString(kind));
        EXPECT_TRUE(ScreenRegistry::builder(kind));
    }

    auto screen = buildWebPage();
    ASSERT_TRUE(isBuiltIn(screen));
    EXPECT_EQ(screen->scale(), SlideUpScale::reduced);
    EXPECT_EQ(screen->step().context, step_.context);
}

TEST_F(ScreenBuildersTest, ARegistrationReplacesTheBuilderWhileItLivesThenTheBuiltInComesBack) {
    {
        // The inner scope ends this registration before the built-in builder is expected back.
        testing::ScreenRegistration replaced(ScreenKind::webView,
                                             [](const Step& step, const Injector& injector,
                                                std::optional<SlideUpScale> scale) -> ScreenResult {
                                                 return *TestScreenCoordinator::make(step, injector,
                                                                                     scale);
                                             });
        EXPECT_TRUE(std::dynamic_pointer_cast<TestScreenCoordinator>(buildWebPage()));
    }
    EXPECT_TRUE(isBuiltIn(buildWebPage()));

    {
        // Never used by name: its lifetime alone swaps the builder.
        testing::TestScreens screens;
        EXPECT_TRUE(std::dynamic_pointer_cast<TestScreenCoordinator>(buildWebPage()));
    }
    EXPECT_TRUE(isBuiltIn(buildWebPage()));
}

TEST_F(ScreenBuildersTest, TheKitEnvironmentsResetPutsTheBuiltInBuilderBack) {
    // A null builder leaves the kind with none, rather than falling back to the built-in one.
    ScreenRegistry::setBuilder(ScreenKind::webView, nullptr);
    EXPECT_FALSE(ScreenRegistry::builder(ScreenKind::webView));

    testing::KitEnvironment::reset();

    EXPECT_TRUE(isBuiltIn(buildWebPage()));
}

TEST_F(ScreenBuildersTest, ABuiltInScreenWithoutItsDependenciesFailsWithTheInjectionError) {
    DependencyInjector empty;
    // Calls the built-in builders directly, so registry replacements play no part.
    for (const auto& [kind, builder] : builtInScreenBuilders()) {
        SCOPED_TRACE(toString(kind));
        auto built = builder(step_, empty, std::nullopt);
        // Must stop here on success, because error() is only valid on a failed result.
        ASSERT_FALSE(built);
        EXPECT_TRUE(dynamic_cast<const InjectionError*>(built.error().get()));
    }
}

} // namespace
} // namespace tessaline
