/*
 * Tests the two process-wide bundles, the host's identity and the kit's resource folder, and the
 * lookup of files inside a bundle. The kit folder comes from an explicit path, else from an
 * environment variable, else from beside the library. Both settings outlive a test, so the fixture
 * clears the variable first and afterwards resets the bundles and restores it.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/TestHooks.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using tessaline::platform::Bundle;

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string before unsetenv, which may invalidate the pointer from
        // getenv.
        if (const char* old = std::getenv("TESSALINE_BUNDLE_DIR"))
            savedEnv_ = old;
        ::unsetenv("TESSALINE_BUNDLE_DIR");
    }
    void TearDown() override {
        tessaline::platform::TestHooks::resetBundle();
        savedEnv_ ? ::setenv("TESSALINE_BUNDLE_DIR", savedEnv_->c_str(), 1)
                  : ::unsetenv("TESSALINE_BUNDLE_DIR");
    }
    // Empty means the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> savedEnv_;
};

TEST_F(BundleTest, MainBundleCarriesTheHostsIdentity) {
    EXPECT_EQ(Bundle::main().bundleIdentifier(), std::nullopt);
    Bundle::setMain({.identifier = "com.example.shop", .shortVersion = "4.2.0"});
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "com.example.shop");
    EXPECT_EQ(Bundle::main().shortVersion(), "4.2.0");
}

TEST_F(BundleTest, KitBundleIsFoundInOrder) {
    // Beside the platform library by default.
    EXPECT_EQ(Bundle::kit().path().filename(), "Tessaline.bundle");
    EXPECT_TRUE(fs::exists(Bundle::kit().path().parent_path()));

    ::setenv("TESSALINE_BUNDLE_DIR", "/from/env", 1);
    EXPECT_EQ(Bundle::kit().path(), "/from/env");
    // Set while the variable still holds /from/env, so this shows which of the two wins.
    Bundle::setKitPath("/explicit");
    EXPECT_EQ(Bundle::kit().path(), "/explicit");
    // Clearing the explicit path brings the environment's choice back.
    Bundle::setKitPath(std::nullopt);
    EXPECT_EQ(Bundle::kit().path(), "/from/env");
}

TEST_F(BundleTest, PathForResourceAnswersOnlyExistingFiles) {
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("tessaline-bundle-" + std::to_string(::getpid()));
    fs::create_directories(dir / "images");
    std::ofstream(dir / "images" / "icoClose.png") << "png";
    Bundle bundle(dir);
    EXPECT_EQ(bundle.pathForResource("images/icoClose", "png"), dir / "images" / "icoClose.png");
    EXPECT_EQ(bundle.pathForResource("images/missing", "png"), std::nullopt);
    EXPECT_EQ(bundle.pathForResource("images", ""), std::nullopt); // a folder, not a file
    fs::remove_all(dir);
}

} // namespace
