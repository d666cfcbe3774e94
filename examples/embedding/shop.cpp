// The smallest host: it starts the kit in the sandbox environment, lets it run its first tasks and
// leaves. scripts/check-embedding builds it against the installed kit and with the kit's sources.

#include <tessaline/Tessaline.hpp>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/security/Keychain.hpp>

#include <filesystem>
#include <string>
#include <utility>

// A host's own platform layer may have a URL type of its own: the kit's platform names are all
// under tessaline::, so this one does not collide with them.
namespace platform {
class URL {
public:
    explicit URL(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};
} // namespace platform

int main() {
    const platform::URL storefront("https://shop.example/"); // the shop's own type
    const std::filesystem::path data = "shop-data";          // your application's data folder
    tessaline::platform::Bundle::setMain(
        {.identifier = "com.example.shop", .shortVersion = "1.0.0"});
    tessaline::platform::FileManager::setDocumentsDirectory(data / "Documents");
    tessaline::platform::security::Keychain::setStorageDirectory(data / "Keychain");

    using namespace tessaline;
    ZembrioPay::start("marketplace-1", Configuration(Configuration::Environment::sandbox()));
    tessaline::platform::MainLoop::main().runUntilIdle();

    // The kit's resources, found beside its library.
    const bool resourcesFound = tessaline::platform::Bundle::kit()
                                    .pathForResource("pt-BR.lproj/Localizable", "strings")
                                    .has_value();
    return resourcesFound && !storefront.text().empty() ? 0 : 1;
}
