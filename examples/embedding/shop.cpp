// The smallest host: it starts the kit in the sandbox environment, lets it run its first tasks and
// leaves. scripts/check-embedding builds it against the installed kit and with the kit's sources.

#include <tessaline/Tessaline.hpp>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/security/Keychain.hpp>

#include <filesystem>

int main() {
    const std::filesystem::path data = "shop-data"; // your application's data folder
    tessaline::platform::Bundle::setMain(
        {.identifier = "com.example.shop", .shortVersion = "1.0.0"});
    tessaline::platform::FileManager::setDocumentsDirectory(data / "Documents");
    tessaline::platform::security::Keychain::setStorageDirectory(data / "Keychain");

    using namespace tessaline;
    ZembrioPay::start("marketplace-1", Configuration(Configuration::Environment::sandbox()));
    tessaline::platform::MainLoop::main().runUntilIdle();

    // The kit's resources, found beside its library.
    return tessaline::platform::Bundle::kit().pathForResource("pt-BR.lproj/Localizable", "strings")
               ? 0
               : 1;
}
