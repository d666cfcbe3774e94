/*
 * Runs the Keychain's static calls against real files: the fixture makes a fresh temporary root
 * for each test and points the process-wide storage directory at a subfolder of it. Items are
 * addressed by service and account, and a query with the service alone stands for everything in
 * that service. The tests check returned status codes and also what is left on disk, and some
 * change the files directly between two calls. They therefore depend on file names, modes and
 * suffixes as much as on return values. Storage directory and failure switches outlive a test, so
 * they have to be put back afterwards.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/security/Keychain.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tessaline::platform::FileManager;
using tessaline::platform::security::Keychain;
using tessaline::platform::security::Query;
namespace status = tessaline::platform::security::status;

// Copies the characters without a terminator, so bytes("") is an empty vector and bytes("one") has
// three elements.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

Query item(std::string service, std::string account) {
    return {.service = std::move(service), .account = std::move(account)};
}

// Leaves the account unset. Listing and deleting take that as the whole service, while add, update
// and copyData refuse it.
Query everything(std::string service) {
    return {.service = std::move(service)};
}

// The mask drops the file type but keeps setuid, setgid and sticky along with the permissions, so
// a comparison with 0700 also fails if one of those is set. When stat fails, the zeroed struct
// makes the result 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class KeychainTest : public ::testing::Test {
protected:
    // The Keychain folder is named here but deliberately not created: the first call that stores
    // something has to do that. mkdtemp writes the final name over the X's in place, which is why
    // it gets the string's own buffer.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessaline-kc-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "Keychain";
        Keychain::setStorageDirectory(folder_);
    }
    // Runs even when a test stopped at a failed ASSERT, so one test's storage directory does not
    // carry over into the next.
    void TearDown() override {
        tessaline::platform::TestHooks::resetKeychain();
        tessaline::platform::TestHooks::resetFileManager();
        fs::remove_all(root_);
    }
    // Directory order is unspecified, so the names are sorted before being compared with literal
    // lists. The iterator throws if the folder does not exist yet, so call this after something
    // was stored.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
    fs::path folder_;
};

// The last check covers all four calls together: neither a lookup nor a failed update or delete
// may create the folder.
TEST_F(KeychainTest, AnEmptyServiceAnswersItemNotFoundAndCreatesNothing) {
    EXPECT_EQ(Keychain::copyData(item("shop", "a")).error(), status::itemNotFound);
    EXPECT_EQ(Keychain::copyAccounts(everything("shop")).error(), status::itemNotFound);
    EXPECT_EQ(Keychain::update(item("shop", "a"), bytes("x")), status::itemNotFound);
    EXPECT_EQ(Keychain::deleteItems(everything("shop")), status::itemNotFound);
    EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(KeychainTest, AddsReadsUpdatesAndDeletesItems) {
    ASSERT_EQ(Keychain::add(item("shop", "a"), bytes("one")), status::success);
    // A second add is refused rather than treated as an update, and the next read proves that
    // "one" was not overwritten.
    EXPECT_EQ(Keychain::add(item("shop", "a"), bytes("two")), status::duplicateItem);
    EXPECT_EQ(*Keychain::copyData(item("shop", "a")), bytes("one"));

    ASSERT_EQ(Keychain::update(item("shop", "a"), bytes("three")), status::success);
    EXPECT_EQ(*Keychain::copyData(item("shop", "a")), bytes("three"));

    // An empty value is still an item: it reads back as zero bytes, not as itemNotFound, and its
    // account is listed.
    ASSERT_EQ(Keychain::add(item("shop", "b"), bytes("")), status::success);
    EXPECT_EQ(*Keychain::copyData(item("shop", "b")), bytes(""));
    EXPECT_EQ(*Keychain::copyAccounts(everything("shop")), (std::vector<std::string>{"a", "b"}));

    EXPECT_EQ(Keychain::deleteItems(item("shop", "a")), status::success);
    EXPECT_EQ(Keychain::copyData(item("shop", "a")).error(), status::itemNotFound);
    EXPECT_EQ(Keychain::deleteItems(item("shop", "a")), status::itemNotFound);
    EXPECT_EQ(*Keychain::copyAccounts(everything("shop")), std::vector<std::string>{"b"});
}

// Account "a" exists in both services, so reading "3" at the end shows that items are keyed by the
// pair. A service emptied by deletion answers itemNotFound when listed, not an empty list.
TEST_F(KeychainTest, ServicesAreApartAndDeleteAllTakesOnlyItsOwn) {
    ASSERT_EQ(Keychain::add(item("shop", "a"), bytes("1")), status::success);
    ASSERT_EQ(Keychain::add(item("shop", "b"), bytes("2")), status::success);
    ASSERT_EQ(Keychain::add(item("other", "a"), bytes("3")), status::success);

    EXPECT_EQ(Keychain::deleteItems(everything("shop")), status::success);
    EXPECT_EQ(Keychain::copyAccounts(everything("shop")).error(), status::itemNotFound);
    EXPECT_EQ(*Keychain::copyData(item("other", "a")), bytes("3"));
}

// Nothing is stored here, so update and copyData could also have answered itemNotFound. The
// missing account has to win over the missing item.
TEST_F(KeychainTest, AnItemOperationWithoutAnAccountIsInvalid) {
    EXPECT_EQ(Keychain::add(everything("shop"), bytes("x")), status::invalidParameter);
    EXPECT_EQ(Keychain::update(everything("shop"), bytes("x")), status::invalidParameter);
    EXPECT_EQ(Keychain::copyData(everything("shop")).error(), status::invalidParameter);
}

// The loop covers the lock file as well as the data file; both must be closed to group and others.
TEST_F(KeychainTest, KeepsItsFilesPrivate) {
    ASSERT_EQ(Keychain::add(item("com.example.shop", "a"), bytes("1")), status::success);
    EXPECT_EQ(modeOf(folder_), 0700u);
    for (const auto& name : files())
        EXPECT_EQ(modeOf(folder_ / name), 0600u) << name;
}

TEST_F(KeychainTest, AServiceNameNeverLeavesTheFolder) {
    // These names hold separators, dot entries, an absolute path and non-ASCII bytes. "a/b" and
    // "a%2Fb" belong together: an encoding that escaped the slash but not the percent sign would
    // map both to one file.
    const std::vector<std::string> services = {"../escape", "/etc/passwd", "..",          ".",
                                               "",          "a/b",         "caf\xC3\xA9", "a%2Fb"};
    // Every service is filled before one is read back. Since all use account "k", two names
    // sharing a file would show up as a duplicateItem here or as the wrong bytes below.
    for (const auto& service : services)
        ASSERT_EQ(Keychain::add(item(service, "k"), bytes(service)), status::success) << service;
    for (const auto& service : services)
        EXPECT_EQ(*Keychain::copyData(item(service, "k")), bytes(service)) << service;

    // Only this folder was written to, one data file and one lock file per service.
    EXPECT_EQ(files().size(), 2 * services.size());
    // An unescaped "../escape" would land directly in root_, so the Keychain folder must be the
    // sole entry there.
    std::vector<std::string> outside;
    for (const auto& entry : fs::directory_iterator(root_))
        outside.push_back(entry.path().filename().string());
    EXPECT_EQ(outside, std::vector<std::string>{"Keychain"});
}

TEST_F(KeychainTest, AServiceNameTooLongForAFileIsInvalid) {
    // 300 bytes exceed the 255 that common Linux file systems allow for one name, and the caller
    // gets invalidParameter rather than an ioError.
    EXPECT_EQ(Keychain::add(item(std::string(300, 'a'), "k"), bytes("x")),
              status::invalidParameter);
}

TEST_F(KeychainTest, AFailedWriteChangesNothing) {
    ASSERT_EQ(Keychain::add(item("shop", "a"), bytes("old")), status::success);
    tessaline::platform::TestHooks::failKeychainWrites(true);
    EXPECT_EQ(Keychain::update(item("shop", "a"), bytes("new")), status::ioError);
    EXPECT_EQ(Keychain::add(item("shop", "b"), bytes("new")), status::ioError);
    EXPECT_EQ(Keychain::deleteItems(everything("shop")), status::ioError);
    tessaline::platform::TestHooks::failKeychainWrites(false);

    // "old" shows that neither the update nor the delete took hold, and the single account shows
    // that "b" was not half added.
    EXPECT_EQ(*Keychain::copyData(item("shop", "a")), bytes("old"));
    EXPECT_EQ(*Keychain::copyAccounts(everything("shop")), std::vector<std::string>{"a"});
}

TEST_F(KeychainTest, ADamagedFileIsMovedAsideAndTheServiceWorksAgain) {
    fs::path file = folder_ / "shop.keychain";
    // Each round stores an item, overwrites the file with text and expects the service to start
    // afresh. The two texts differ so that the copies set aside can be told apart at the end.
    for (std::string_view damage : {"not a keychain", "damaged again"}) {
        ASSERT_EQ(Keychain::add(item("shop", "a"), bytes("1")), status::success);
        // The unnamed stream closes at the end of this statement, so the damage is on disk before
        // the next Keychain call.
        std::ofstream(file, std::ios::trunc) << damage;

        EXPECT_EQ(Keychain::copyData(item("shop", "a")).error(), status::itemNotFound);
        ASSERT_EQ(Keychain::add(item("shop", "a"), bytes("2")), status::success);
        EXPECT_EQ(Keychain::copyData(item("shop", "a")), bytes("2"));
        // Without this delete, the second round's first add would answer duplicateItem.
        ASSERT_EQ(Keychain::deleteItems(everything("shop")), status::success);
    }
    // A second incident never replaces the first one's copy.
    EXPECT_EQ(FileManager::contents(folder_ / "shop.keychain.corrupt"), bytes("not a keychain"));
    EXPECT_EQ(FileManager::contents(folder_ / "shop.keychain.corrupt.1"), bytes("damaged again"));
}

TEST_F(KeychainTest, AFileThatCannotBeReadAnswersAnErrorAndIsLeftAsItIs) {
    ASSERT_EQ(Keychain::add(item("shop", "a"), bytes("1")), status::success);
    auto before = FileManager::contents(folder_ / "shop.keychain");
    ASSERT_TRUE(before);

    // A read error says nothing about the content, so it must not be handled like damage: good
    // items would be moved aside or replaced by an empty store.
    tessaline::platform::TestHooks::failFileReads(EIO);
    EXPECT_EQ(Keychain::copyData(item("shop", "a")).error(), status::ioError);
    EXPECT_EQ(Keychain::copyAccounts(everything("shop")).error(), status::ioError);
    EXPECT_EQ(Keychain::add(item("shop", "b"), bytes("2")), status::ioError);
    EXPECT_EQ(Keychain::update(item("shop", "a"), bytes("2")), status::ioError);
    EXPECT_EQ(Keychain::deleteItems(everything("shop")), status::ioError);
    tessaline::platform::TestHooks::failFileReads(0);

    EXPECT_EQ(FileManager::contents(folder_ / "shop.keychain"), *before);
    // No .corrupt copy and no temporary may appear beside the two regular files.
    EXPECT_EQ(files(), (std::vector<std::string>{"shop.keychain", "shop.lock"}));
    EXPECT_EQ(Keychain::copyData(item("shop", "a")), bytes("1"));
}

TEST_F(KeychainTest, OpeningAServiceRemovesItsLeftoverTemporariesAndTightensLooseModes) {
    ASSERT_EQ(Keychain::add(item("shop", "a"), bytes("1")), status::success);
    // Just the opened service's temporary may go; the one named after "other" has to survive, as
    // the listing below shows.
    for (const char* name : {".shop.keychain.tmp-Ab12Cd", ".other.keychain.tmp-Ab12Cd"})
        std::ofstream(folder_ / name) << "a copy of the items";
    // mkdtemp creates root_ as 0700, so it is widened first; otherwise the final check could not
    // tell whether the tightening stops at the Keychain's folder.
    fs::permissions(root_, fs::perms(0755));
    fs::permissions(folder_, fs::perms(0755));
    fs::permissions(folder_ / "shop.keychain", fs::perms(0644));
    fs::permissions(folder_ / "shop.lock", fs::perms(0666));

    EXPECT_EQ(Keychain::copyData(item("shop", "a")), bytes("1"));
    EXPECT_EQ(files(), (std::vector<std::string>{".other.keychain.tmp-Ab12Cd", "shop.keychain",
                                                 "shop.lock"}));
    EXPECT_EQ(modeOf(folder_), 0700u);
    EXPECT_EQ(modeOf(folder_ / "shop.keychain"), 0600u);
    EXPECT_EQ(modeOf(folder_ / "shop.lock"), 0600u);
    EXPECT_EQ(modeOf(root_), 0755u); // above the keychain's folder: the host's
}

TEST_F(KeychainTest, ThreadsAndProcessesDoNotLoseEachOthersItems) {
    // Reports failure by return value, because an expectation failing in the forked child would
    // not reach the parent's test result.
    auto addMany = [](const std::string& prefix) {
        for (int i = 0; i < 25; ++i)
            if (Keychain::add(item("shop", prefix + std::to_string(i)), bytes(prefix)) !=
                status::success)
                return false;
        return true;
    };
    // The fork comes before the threads start: a child gets a copy of the calling thread alone,
    // and a lock held by another thread at that moment would stay locked in it. _exit keeps the
    // child from running the fixture's tear-down, which would delete the shared folder.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(addMany("process-") ? 0 : 1);

    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] { EXPECT_TRUE(addMany("thread" + std::to_string(t) + "-")); });
    for (auto& thread : threads)
        thread.join();
    int childStatus = 0;
    ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
    EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);

    auto accounts = Keychain::copyAccounts(everything("shop"));
    ASSERT_TRUE(accounts);
    // One process and three threads add 25 distinct accounts each, 4 * 25 = 100. A writer saving
    // over another's change would leave fewer.
    EXPECT_EQ(std::set<std::string>(accounts->begin(), accounts->end()).size(), 100u);
}

TEST_F(KeychainTest, TheDefaultFolderIsUnderTheDataHomeNotTheDocuments) {
    tessaline::platform::TestHooks::resetKeychain();
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. The null check on old later
    // tells an unset variable from an empty one, so the environment is restored exactly.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(Keychain::storageDirectory(), fs::path("/data/home/tessaline/Keychain"));
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

} // namespace
