/*
 * Points the documents folder and the keychain at a fresh temporary folder for the object's
 * lifetime. restart() makes the stores forget what they hold in memory while the files stay, which
 * imitates a new launch over the same data.
 */
#include "tessaline/testing/TemporaryStores.hpp"

#include "foundation/identifiers/DeviceIdentifier.hpp"
#include "foundation/identifiers/SessionIdentifier.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "foundation/persistence/FileStorage.hpp"
#include "foundation/persistence/KeychainStore.hpp"

#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/security/Keychain.hpp>

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace tessaline::testing {

namespace fs = std::filesystem;

TemporaryStores::TemporaryStores() {
    std::string pattern = (fs::temp_directory_path() / "tessaline-stores-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so the pattern must be a writable
    // string.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    documents_ = root_ / "Documents";
    keychain_ = root_ / "Keychain";
    fs::create_directories(documents_);
    restart();
    platform::FileManager::setDocumentsDirectory(documents_);
    platform::security::Keychain::setStorageDirectory(keychain_);
}

TemporaryStores::~TemporaryStores() {
    // In-memory state goes first, then the redirected folders, and the files last, once nothing
    // points at them.
    restart();
    tessaline::platform::TestHooks::resetFileManager();
    tessaline::platform::TestHooks::resetKeychain();
    // A failed removal is ignored, because a destructor must not throw.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

fs::path TemporaryStores::storeFile(std::string_view name) const {
    return documents_ / ".zembrio-pay" / name;
}

void TemporaryStores::restart() {
    DeviceIdentifier::resetForTesting();
    SessionIdentifier::resetForTesting();
    UserIdentifier::resetForTesting();
    UsageStatus::resetForTesting();
    FileStorage::resetForTesting();
    KeychainStore::resetForTesting();
}

} // namespace tessaline::testing
