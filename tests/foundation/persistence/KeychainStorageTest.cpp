/*
 * Runs KeychainStorage against keychain files in temporary folders. Values go in through write and
 * come back through get, read and all, while rawItem and accounts look at the same items through
 * Keychain itself, past the storage. The fixture sets the main bundle before it makes the storage,
 * so the items land under the service com.example.shop. Failures come from the platform's test
 * hooks, from a file put where the folder should be, or from damaged file contents. The console is
 * captured around such calls, and split parts the keychain's own printed lines from the logger's
 * error lines.
 */
#include <gtest/gtest.h>

#include "foundation/persistence/KeychainStorage.hpp"
#include "support/LoggedLines.hpp"

#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/ZembrioPayLogFormatter.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/security/Keychain.hpp>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::Json;
using platform::security::Keychain;
using platform::security::Query;
namespace status = platform::security::status;

// A record with named fields, to set against bare strings and numbers: it is stored as an object,
// without the array that wraps a bare value.
struct Note {
    std::string text;

    static std::expected<Note, ErrorPtr> decode(const Json& json) {
        platform::json::KeyedReader in(json);
        Note note;
        // The outcome of the read is not looked at here, so a missing or mistyped text can surface
        // only through finish.
        in.read("text", note.text);
        return in.finish(std::move(note));
    }
};
// No test calls this by name: the JSON conversion finds it through its Note argument, so it has to
// stay in the namespace of Note.
void to_json(Json& json, const Note& note) {
    json = Json{{"text", note.text}};
}

/// The console's output: what the keychain printed, and the messages of the logger's error lines.
struct Output {
    std::string printed;
    std::vector<std::string> errors;
};
// Goes over the console text twice: loggedLines takes the messages of the error lines, then the
// loop keeps each line without the error marker. Only that one level is looked for, so logger
// lines of other levels are not sorted out.
Output split(const std::string& console) {
    const auto level = ZembrioPayLogFormatter::LevelPrefix::error;
    Output output{.printed = {}, .errors = testsupport::loggedLines(level, console)};
    std::istringstream lines(console);
    // getline drops the line break and the loop puts one back, so the last kept line ends in a
    // break even if the console text did not.
    for (std::string line; std::getline(lines, line);)
        if (line.find(ZembrioPayLogFormatter::marker(level)) == std::string::npos)
            output.printed += line + "\n";
    return output;
}

// Set before the store is made: the store takes its service when it is made.
struct ShopBundle {
    ShopBundle() {
        platform::Bundle::setMain({.identifier = "com.example.shop", .shortVersion = std::nullopt});
    }
    // The bundle is reached through static calls, so without this the next test would start with
    // the shop's identifier.
    ~ShopBundle() { tessaline::platform::TestHooks::resetBundle(); }
};

class KeychainStorageTest : public ::testing::Test {
protected:
    // A failing ASSERT leaves the test body early, past its own cleanup. The capture and the read
    // failures are therefore ended here too; 0 as the error number switches the failures off.
    ~KeychainStorageTest() override {
        platform::Console::endCapture();
        tessaline::platform::TestHooks::failFileReads(0);
    }

    std::string rawItem(const std::string& key) {
        auto data = Keychain::copyData({.service = "com.example.shop", .account = key});
        return data ? std::string(data->begin(), data->end()) : "<none>";
    }
    // A failed listing also comes out as an empty list, so an empty result alone does not show
    // that the service could be read.
    std::vector<std::string> accounts() {
        return Keychain::copyAccounts({.service = "com.example.shop"})
            .value_or(std::vector<std::string>{});
    }

    // Members are made in this order and destroyed in reverse: the bundle and the temporary stores
    // must stand before storage_ and outlive it.
    ShopBundle bundle_;
    testing::TemporaryStores stores_;
    testing::VirtualTime time_;
    KeychainStorage storage_;
};

TEST_F(KeychainStorageTest, StoresEachKeyAsOneItemOfTheBundleService) {
    storage_.write(std::string("abc"), "text", StorageExpiry::never());
    storage_.write(Note{"hi"}, "note", StorageExpiry::never());

    EXPECT_EQ(storage_.get<std::string>("text"), "abc");
    EXPECT_EQ(storage_.get<Note>("note")->text, "hi");
    // A bare value is wrapped in a one-element array, while the record on the next line is stored
    // as its own object.
    EXPECT_EQ(rawItem("text"), R"(["abc"])");
    EXPECT_EQ(rawItem("note"), R"({"text":"hi"})");
    EXPECT_EQ(storage_.get<std::string>("missing"), std::nullopt);
}

TEST_F(KeychainStorageTest, IgnoresExpiry) {
    storage_.write(7, "n", StorageExpiry::seconds(1));
    storage_.write(8, "m", StorageExpiry::date(platform::Date(0)));
    // Moves the clock well past the one-second expiry given to "n"; both values must still be
    // there.
    time_.clock().advance(3600);
    EXPECT_EQ(storage_.get<int>("n"), 7);
    EXPECT_EQ(storage_.get<int>("m"), 8);
}

TEST_F(KeychainStorageTest, WritingAnExistingKeyReplacesItsItem) {
    storage_.write(std::string("one"), "k", StorageExpiry::never());
    storage_.write(std::string("two"), "k", StorageExpiry::never());
    EXPECT_EQ(storage_.get<std::string>("k"), "two");
    // One account proves that the second write took the place of the first item and did not add
    // another beside it.
    EXPECT_EQ(accounts(), std::vector<std::string>{"k"});
}

// The stored text is ["abc"]: as an int its element has the wrong type, and as a Note it is an
// array where an object is needed. The last read shows that a refused read does not remove the
// item.
TEST_F(KeychainStorageTest, AValueOfAnotherTypeReadsAsNothingAndStays) {
    storage_.write(std::string("abc"), "k", StorageExpiry::never());
    EXPECT_EQ(storage_.get<int>("k"), std::nullopt);
    EXPECT_EQ(storage_.get<Note>("k"), std::nullopt);
    EXPECT_EQ(storage_.get<std::string>("k"), "abc");

    // An empty list is stored as [], so reading an int finds no first element to take out. That
    // must give nothing, like any other mismatch.
    storage_.write(std::vector<int>{}, "empty", StorageExpiry::never());
    EXPECT_EQ(storage_.get<int>("empty"), std::nullopt);
}

// The result of read has two layers: the outer one tells whether the keychain could be read, the
// inner one whether a value of the asked type was there. A value of another type counts as absent,
// not as an error.
TEST_F(KeychainStorageTest, ReadTellsAnAbsentValueFromAKeychainThatCannotBeRead) {
    storage_.write(std::string("abc"), "k", StorageExpiry::never());
    EXPECT_EQ(storage_.read<std::string>("k").value(), "abc");
    EXPECT_EQ(storage_.read<std::string>("missing").value(), std::nullopt);
    EXPECT_EQ(storage_.read<int>("k").value(), std::nullopt);

    tessaline::platform::TestHooks::failFileReads(EIO);
    // The result is kept and checked later, because the hook must be off again before the first
    // ASSERT, which may return from the test.
    auto failed = storage_.read<std::string>("k");
    // get has only one layer, so the same I/O failure looks just like a missing key.
    EXPECT_EQ(storage_.get<std::string>("k"), std::nullopt);
    tessaline::platform::TestHooks::failFileReads(0);
    ASSERT_FALSE(failed);
    // The error travels as a pointer to its base type; the status can be asked for only after the
    // cast to KeychainError.
    auto error = std::dynamic_pointer_cast<const KeychainError>(failed.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), status::ioError);
}

TEST_F(KeychainStorageTest, AllAnswersTheKeysOfTheAskedTypeAndLeavesTheRest) {
    storage_.write(1, "a", StorageExpiry::never());
    storage_.write(std::string("x"), "b", StorageExpiry::never());
    storage_.write(2, "c", StorageExpiry::never());

    // "b" holds ["x"], which does not read as an int, so it is left out of the answer without
    // failing the call. The accounts show that it was not deleted either.
    EXPECT_EQ(storage_.all<int>(), (std::map<std::string, int>{{"a", 1}, {"c", 2}}));
    EXPECT_EQ(accounts(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(KeychainStorageTest, ClearRemovesOneItemAndClearAllEveryItemOfTheService) {
    storage_.write(1, "a", StorageExpiry::never());
    storage_.write(2, "b", StorageExpiry::never());
    // The same account name under another service, added through Keychain because storage_ writes
    // to its own service. It must outlive clearAll, which shows that the service bounds the
    // removal.
    ASSERT_EQ(Keychain::add({.service = "other", .account = "a"}, std::vector<std::uint8_t>{'1'}),
              status::success);

    storage_.clear("a");
    // Clearing a key that has no item must leave the others alone.
    storage_.clear("never-written");
    EXPECT_EQ(accounts(), std::vector<std::string>{"b"});

    storage_.clearAll();
    EXPECT_TRUE(storage_.all<int>().empty());
    EXPECT_TRUE(Keychain::copyData({.service = "other", .account = "a"}));
}

TEST_F(KeychainStorageTest, ClearAllOnAnEmptyServiceIsSilent) {
    platform::Console::beginCapture();
    storage_.clearAll();
    // Having nothing to remove is not a failure, so no status line may appear.
    EXPECT_EQ(platform::Console::endCapture(), "");
    EXPECT_TRUE(storage_.all<int>().empty());
}

TEST_F(KeychainStorageTest, AFailingWritePrintsTheLineWithTheItemsFileAndWhyAndChangesNothing) {
    storage_.write(std::string("old"), "k", StorageExpiry::never());
    // Switched on only after "old" is stored, so that there is an earlier value for the failing
    // write to leave in place.
    tessaline::platform::TestHooks::failKeychainWrites(true);
    platform::Console::beginCapture();
    storage_.write(std::string("new"), "k", StorageExpiry::never());
    storage_.write(std::string("new"), "other", StorageExpiry::never());
    const auto output = split(platform::Console::endCapture());
    tessaline::platform::TestHooks::failKeychainWrites(false);

    const std::string line = "KEYCHAIN ECODING ERROR: I/O error. (-36) at " +
                             (stores_.keychain() / "com.example.shop.keychain").string() +
                             ": Input/output error\n";
    // Each of the two failing writes prints its own line, while the logger reports the shared
    // cause a single time.
    EXPECT_EQ(output.printed, line + line);
    // Logged once in a process, with the folder, the file and why; never the value.
    EXPECT_EQ(output.errors, std::vector<std::string>{"Could not use the keychain in " +
                                                      stores_.keychain().string() +
                                                      ": com.example.shop.keychain: Input/output "
                                                      "error"});
    EXPECT_EQ(storage_.get<std::string>("k"), "old");
    // "other" is absent: a failed first write leaves no empty item behind.
    EXPECT_EQ(accounts(), std::vector<std::string>{"k"});
}

TEST_F(KeychainStorageTest, AKeychainFolderBlockedByAFilePrintsTheSystemsReason) {
    // A plain file takes the folder's place, so the path of the keychain file runs through
    // something that is not a directory. The failure is thus a real one from the system, not one
    // from a hook.
    std::filesystem::remove_all(stores_.keychain());
    // The stream is a temporary: it is closed at the end of the statement, so the file is complete
    // before the write below runs into it.
    std::ofstream(stores_.keychain()) << "not a folder";
    platform::Console::beginCapture();
    storage_.write(std::string("secret-value"), "k", StorageExpiry::never());
    const auto output = split(platform::Console::endCapture());
    // The status is the same -36 as for the hooked failure; only the system's reason after the
    // path differs.
    EXPECT_EQ(output.printed, "KEYCHAIN ECODING ERROR: I/O error. (-36) at " +
                                  (stores_.keychain() / "com.example.shop.keychain").string() +
                                  ": Not a directory\n");
    EXPECT_EQ(output.errors, std::vector<std::string>{
                                 "Could not use the keychain in " + stores_.keychain().string() +
                                 ": com.example.shop.keychain: Not a directory"});
}

TEST_F(KeychainStorageTest, ADamagedFileMovedAsideLogsOneWarningNamingTheFolderAndTheFile) {
    const auto file = stores_.keychain() / "com.example.shop.keychain";
    struct Case {
        const char* name;
        std::function<void(KeychainStorage&)> use;
    };
    // Each case is the first call to meet the damaged file, to show that reading, writing, listing
    // and removing all recover in the same way.
    const Case cases[] = {
        {"a read", [](KeychainStorage& s) { EXPECT_EQ(s.get<std::string>("k"), std::nullopt); }},
        {"a write",
         [](KeychainStorage& s) { s.write(std::string("new"), "k", StorageExpiry::never()); }},
        {"a removal", [](KeychainStorage& s) { s.clear("k"); }},
        {"the keys", [](KeychainStorage& s) { EXPECT_TRUE(s.all<std::string>().empty()); }},
        {"a removal of everything", [](KeychainStorage& s) { s.clearAll(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the file moved aside in the previous round; otherwise the existence check at the
        // end would pass without a new move.
        std::filesystem::remove(file.string() + ".corrupt");
        // A whole file has to be written first, since the next statement then overwrites its
        // contents. This also puts the secret into play for the check on the console.
        storage_.write(std::string("secret-value"), "k", StorageExpiry::never());
        // The second hex escape stops at the "r", which is no hex digit. Text starting with a
        // letter from a to f would be drawn into the escape.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "\x93\x11random bytes";
        platform::Console::beginCapture();
        c.use(storage_);
        (void)storage_.get<std::string>("k"); // the file is whole again: nothing more to say
        const auto console = platform::Console::endCapture();

        // The capture covers the case's call and the extra read after it, so a single entry also
        // proves that the second call did not warn again.
        EXPECT_EQ(testsupport::loggedLines(ZembrioPayLogFormatter::LevelPrefix::warning, console),
                  std::vector<std::string>{"The keychain file com.example.shop.keychain in " +
                                           stores_.keychain().string() +
                                           " was damaged: moved aside to "
                                           "com.example.shop.keychain.corrupt, the keychain "
                                           "starts again empty"});
        EXPECT_EQ(console.find("secret-value"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
    }
}

TEST_F(KeychainStorageTest, AValueThatCannotBeEncodedPrintsTheSameLine) {
    platform::Console::beginCapture();
    // JSON has no way to write NaN, so encoding fails and no item is made.
    storage_.write(NAN, "k", StorageExpiry::never());
    std::string printed = platform::Console::endCapture();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the line is left open.
    EXPECT_EQ(printed.rfind("KEYCHAIN ECODING ERROR: ", 0), 0u) << printed;
    EXPECT_TRUE(accounts().empty());
}

TEST_F(KeychainStorageTest, AFailingClearAllPrintsOnlyTheStatusLine) {
    storage_.write(1, "a", StorageExpiry::never());
    tessaline::platform::TestHooks::failKeychainWrites(true);
    platform::Console::beginCapture();
    storage_.clearAll();
    // Fails as well, but quietly: the expected output below holds just the one line of clearAll.
    storage_.clear("a"); // removal failures print nothing
    const auto output = split(platform::Console::endCapture());
    tessaline::platform::TestHooks::failKeychainWrites(false);

    EXPECT_EQ(output.printed, "Keychain status -36: I/O error. at " +
                                  (stores_.keychain() / "com.example.shop.keychain").string() +
                                  ": Input/output error\n");
    // Two calls failed, yet the logger has one entry, as with repeated failing writes.
    EXPECT_EQ(output.errors.size(), 1u);
    EXPECT_EQ(storage_.get<int>("a"), 1);
}

TEST_F(KeychainStorageTest, StoresOfTheSameServiceSeeEachOthersChanges) {
    // A second object over the same service. A value cached in either one would go stale here and
    // fail the checks.
    KeychainStorage other;
    storage_.write(1, "a", StorageExpiry::never());
    EXPECT_EQ(other.get<int>("a"), 1);
    other.clear("a");
    EXPECT_EQ(storage_.get<int>("a"), std::nullopt);
}

TEST_F(KeychainStorageTest, ABundleWithoutIdentifierUsesTheEmptyService) {
    tessaline::platform::TestHooks::resetBundle();
    // storage_ took its service while the shop's identifier was set, so the test needs a store
    // made after the reset.
    KeychainStorage storage;
    EXPECT_EQ(storage.keychain().service(), "");
    storage.write(1, "a", StorageExpiry::never());
    EXPECT_TRUE(Keychain::copyData({.service = "", .account = "a"}));
}

} // namespace
} // namespace tessaline
