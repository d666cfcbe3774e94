/*
 * Exercises a store of typed, expiring entries against the real files it writes: their format and
 * modes, expiry, recovery from damage, failed reads and writes, and changes made by several
 * threads or processes. A test usually changes a store and then checks it from outside, either by
 * decoding the raw file with entries() or by calling reopen(), which answers from the file rather
 * than from the first store's memory. The fixture supplies temporary folders and a virtual clock,
 * so expiry is tested by advancing time and not by waiting. Failures are switched on through
 * static test hooks, which have to be off again before the next test runs.
 */
#include <gtest/gtest.h>

#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/FileStorage.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "support/LoggedLines.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/ZembrioPayLogFormatter.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/KeyedArchive.hpp>
#include <tessaline/platform/TestHooks.hpp>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessaline {
namespace {

namespace fs = std::filesystem;
using platform::Date;
using platform::FileManager;
using platform::KeyedArchive;

// The mask keeps the permission, set-id and sticky bits and drops the file type, so a regular file
// with st_mode 0100600 gives 0600. A failed stat is reported but does not stop the test; the
// zeroed struct then gives mode 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Copies exactly the characters of the view, with no terminator, so the result can be compared
// with file contents byte for byte.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

/// The bytes with the top bit of `needle`'s second byte flipped: a text no longer UTF-8.
std::vector<std::uint8_t> withFlippedBit(std::vector<std::uint8_t> bytes, std::string_view needle) {
    // In "checkoutToken" the second byte is 'h', 0x68, which becomes 0xE8. That byte opens a
    // three-byte UTF-8 sequence, but the 'e' after it is no continuation byte, so the text is
    // invalid while its length stays the same.
    auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    EXPECT_NE(at, bytes.end()) << needle;
    // EXPECT_NE does not return on failure, so this check keeps a missing needle from writing past
    // the end.
    if (at != bytes.end())
        *(at + 1) ^= 0x80;
    return bytes;
}

using testsupport::loggedLines;

// Keeps just the lines logged at error level, so a test can compare the whole list and also notice
// a line too many.
std::vector<std::string> errorLines(const std::string& console) {
    return loggedLines(ZembrioPayLogFormatter::LevelPrefix::error, console);
}

class FileStorageTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early, so a forced failure or an open capture cannot
    // leak into the next test. Some tests rely on it to end their capture.
    ~FileStorageTest() override {
        platform::Console::endCapture();
        tessaline::platform::TestHooks::failFileWrites(false);
        tessaline::platform::TestHooks::failFileReads(0);
    }

    // Also used for the names the store derives itself, such as "test.data.corrupt", since those
    // lie beside the store file.
    fs::path file(std::string_view name = "test.data") const { return stores_.storeFile(name); }

    /// The file's entries as texts; none when it is not an archive of ours.
    std::optional<std::map<std::string, std::string>> entries(std::string_view name = "test.data") {
        // Reads the file directly and not through a store, so looking at it neither deletes
        // expired entries nor sees changes held only in memory. An empty map means a valid archive
        // without entries, while nullopt means that the file could not be read or decoded.
        auto bytes = FileManager::contents(file(name));
        if (!bytes)
            return std::nullopt;
        auto dictionary = KeyedArchive::unarchive(*bytes, "storage");
        if (!dictionary)
            return std::nullopt;
        std::map<std::string, std::string> result;
        for (const auto& [key, value] : *dictionary)
            result.emplace(key, std::string(value.begin(), value.end()));
        return result;
    }

    // Puts a file in place without any store knowing of it, creating the folder first because only
    // opening a store would otherwise do so. The ASSERTs return from this helper alone; the
    // calling test goes on.
    void writeFile(const KeyedArchive::Dictionary& dictionary,
                   std::string_view name = "test.data") {
        fs::create_directories(file(name).parent_path());
        auto bytes = KeyedArchive::archive(dictionary, "storage");
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(FileManager::writeAtomically(file(name), *bytes));
    }

    /// The store as a new process finds it.
    std::shared_ptr<FileStorage> reopen(std::string_view name = "test.data") {
        // Without the restart, open would answer with the store this process already shares for
        // that file, and nothing would be read back.
        testing::TemporaryStores::restart();
        return FileStorage::open(name);
    }

    // Each test has its own fixture object, hence its own folders and clock. The clock starts at
    // 1700000000, as the expiry of 1700000060 for a 60-second entry shows.
    testing::TemporaryStores stores_;
    testing::VirtualTime time_;
};

TEST_F(FileStorageTest, AFirstStoreMakesThePrivateFolderAndAnEmptyFile) {
    // Proves that the folder comes from the open below and not from the fixture.
    ASSERT_FALSE(fs::exists(file().parent_path()));
    auto store = FileStorage::open("test.data");

    EXPECT_EQ(store->path(), stores_.documents() / ".zembrio-pay" / "test.data");
    // An empty map, not nullopt: opening alone already saves a valid archive, before anything is
    // written.
    EXPECT_EQ(entries(), (std::map<std::string, std::string>{}));
    EXPECT_EQ(modeOf(file().parent_path()), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u);
}

// Compares the exact text because files already on disk must stay readable. A change in key names,
// number format or the handling of absent values shows up here.
TEST_F(FileStorageTest, EachEntryIsTheJSONOfItsExpiryAndValue) {
    auto store = FileStorage::open("test.data");
    store->write(std::string("abc"), "text", StorageExpiry::never());
    store->write(42, "number", StorageExpiry::never());
    store->write(true, "flag", StorageExpiry::never());
    // An absent value at the top level is stored as an explicit null, whereas an absent field
    // inside a record, like userIdentifier in the next write, is left out of the JSON.
    store->write(std::optional<std::string>(), "absent", StorageExpiry::never());
    store->write(Auth{.userIdentifier = std::nullopt, .authToken = "t"}, "auth",
                 StorageExpiry::seconds(60));
    // Two time scales meet in one entry: the date inside the value is stored as seconds from the
    // reference date, 700000000.25, while "expires" holds the same number that Date's constructor
    // takes, 1800000000.5. Mixing them up would shift dates by decades.
    store->write(Usage{.firstUsageDate = Date::fromReferenceDate(700000000.25)}, "usage",
                 StorageExpiry::date(Date(1800000000.5)));

    EXPECT_EQ(entries(), (std::map<std::string, std::string>{
                             {"text", R"({"expires":64092211200,"value":"abc"})"},
                             {"number", R"({"expires":64092211200,"value":42})"},
                             {"flag", R"({"expires":64092211200,"value":true})"},
                             {"absent", R"({"expires":64092211200,"value":null})"},
                             {"auth", R"({"expires":1700000060,"value":{"authToken":"t"}})"},
                             {"usage", R"({"expires":1800000000.5,)"
                                       R"("value":{"firstUsageDate":700000000.25}})"},
                         }));
}

TEST_F(FileStorageTest, AnEntryIsValidStrictlyBeforeItsExpiry) {
    auto store = FileStorage::open("test.data");
    store->write(1, "minute", StorageExpiry::seconds(60));
    // An expiry equal to the current time is already over, so this entry is never answered.
    store->write(2, "now", StorageExpiry::date(Date(time_.now())));
    store->write(3, "later", StorageExpiry::date(Date(time_.now() + 3600)));

    EXPECT_EQ(store->get<int>("now"), std::nullopt);
    // At 59.5 seconds the entry still has half a second left. The next step reaches exactly 60,
    // where the expiry equals the current time and the entry is gone. Both steps are exact in
    // binary, so rounding cannot blur the boundary.
    time_.clock().advance(59.5);
    EXPECT_EQ(store->get<int>("minute"), 1);
    time_.clock().advance(0.5);
    EXPECT_EQ(store->get<int>("minute"), std::nullopt);
    EXPECT_EQ(store->get<int>("later"), 3);
    // Expired entries leave the file as they are found.
    EXPECT_EQ(entries()->count("minute"), 0u);
    EXPECT_EQ(entries()->count("now"), 0u);
    EXPECT_EQ(entries()->count("later"), 1u);
}

// A get that cannot decode an entry answers nullopt and also removes it from the file, without
// touching its neighbours. Asking for the wrong type is therefore destructive: a stored text read
// as Auth is lost.
TEST_F(FileStorageTest, AnEntryThatDoesNotReadAsTheAskedTypeIsDeleted) {
    struct Case {
        const char* name;
        std::string entry;
        // The asked type is a template argument and cannot be put in the table, so this flag picks
        // between the two get calls below.
        bool readAsText;
    };
    const Case cases[] = {
        {"text read as record", R"({"expires":64092211200,"value":"abc"})", false},
        {"null read as text", R"({"expires":64092211200,"value":null})", true},
        {"no value", R"({"expires":64092211200})", true},
        {"no expiry", R"({"value":"abc"})", true},
        {"expiry not a number", R"({"expires":"never","value":"abc"})", true},
        {"not JSON", "abc", true},
    };
    for (const auto& c : cases) {
        writeFile({{"key", bytesOf(c.entry)},
                   {"other", bytesOf(R"({"expires":64092211200,"value":"x"})")}});
        // The file has just been replaced behind the store's back, so a new store has to read it.
        auto store = reopen();
        if (c.readAsText)
            EXPECT_EQ(store->get<std::string>("key"), std::nullopt) << c.name;
        else
            EXPECT_EQ(store->get<Auth>("key"), std::nullopt) << c.name;
        EXPECT_EQ(entries(), (std::map<std::string, std::string>{
                                 {"other", R"({"expires":64092211200,"value":"x"})"}}))
            << c.name;
    }
}

TEST_F(FileStorageTest, AllAnswersTheAskedTypeAndDeletesEveryOtherAndExpiredEntry) {
    auto store = FileStorage::open("test.data");
    store->write(1, "a", StorageExpiry::never());
    store->write(std::string("x"), "b", StorageExpiry::never());
    store->write(2, "c", StorageExpiry::seconds(10));
    store->write(3, "d", StorageExpiry::never());
    // Brings "c" exactly to its expiry. Of the four entries "b" then fails by type and "c" by
    // time, which leaves "a" and "d".
    time_.clock().advance(10);

    // Like get, all deletes what it cannot answer, so it suits only files whose entries share one
    // type.
    EXPECT_EQ(store->all<int>(), (std::map<std::string, int>{{"a", 1}, {"d", 3}}));
    auto left = entries();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->size(), 2u);
    EXPECT_EQ(left->count("b"), 0u);
    EXPECT_EQ(left->count("c"), 0u);
}

TEST_F(FileStorageTest, WriteReplacesAndClearRemovesOneKey) {
    auto store = FileStorage::open("test.data");
    store->write(std::string("one"), "k", StorageExpiry::never());
    store->write(std::string("two"), "k", StorageExpiry::never());
    store->write(std::string("kept"), "other", StorageExpiry::never());
    EXPECT_EQ(store->get<std::string>("k"), "two");

    store->clear("k");
    // Clearing a key that does not exist is harmless and leaves the other entries as they are.
    store->clear("never-written");
    EXPECT_EQ(store->get<std::string>("k"), std::nullopt);
    EXPECT_EQ(entries(), (std::map<std::string, std::string>{
                             {"other", R"({"expires":64092211200,"value":"kept"})"}}));
}

// Clearing everything keeps the file as a valid archive with no entries instead of removing it,
// and the same store goes on saving afterwards.
TEST_F(FileStorageTest, ClearAllLeavesAnEmptyFile) {
    auto store = FileStorage::open("test.data");
    store->write(1, "a", StorageExpiry::never());
    store->clearAll();
    EXPECT_EQ(entries(), (std::map<std::string, std::string>{}));
    EXPECT_EQ(store->get<int>("a"), std::nullopt);
    store->write(2, "b", StorageExpiry::never());
    EXPECT_EQ(reopen()->get<int>("b"), 2);
}

TEST_F(FileStorageTest, ARestartReadsEverythingBackDatesIncluded) {
    // The fractions .125 and .5 are exact in binary, so the dates can be compared for equality
    // after their conversion to the reference date and back.
    Usage usage{.firstUsageDate = Date(1700000000.125),
                .firstAuthReceived = Date(1700000100.5),
                .lastAuthUpdateDate = std::nullopt};
    auto store = FileStorage::open("test.data");
    store->write(usage, "usage", StorageExpiry::never());
    store->write(Auth{.userIdentifier = "user-42", .authToken = "t"}, "auth",
                 StorageExpiry::never());
    // Covers text outside ASCII in both places: a Cyrillic key and a value ending in the two-byte
    // UTF-8 form of é.
    store->write(std::string("caf\xC3\xA9"), "ключ", StorageExpiry::seconds(3600));

    auto again = reopen();
    // A different object shows that the values below come from the file and not from the first
    // store's memory.
    ASSERT_NE(again, store);
    EXPECT_EQ(again->get<Usage>("usage"), usage);
    EXPECT_EQ(again->get<Auth>("auth"), (Auth{.userIdentifier = "user-42", .authToken = "t"}));
    EXPECT_EQ(again->get<std::string>("ключ"), "caf\xC3\xA9");
}

// The default storage is the store of "defaults.data", and one process has one store object for
// each file name.
TEST_F(FileStorageTest, EveryOwnerOfAFileSharesOneStore) {
    auto core = Persistence(DefaultStorage::open());
    EXPECT_EQ(DefaultStorage::open(), FileStorage::open("defaults.data"));
    EXPECT_NE(FileStorage::open("user.data"), FileStorage::open("defaults.data"));

    // The usage record is written between two writes by core. If core saved from a stale copy of
    // its own, its second write would drop that record.
    core.write(std::string("token"), Persistence::checkoutToken, StorageExpiry::never());
    UsageStatus::shared().recordFirstUse();
    core.write(true, Persistence::deviceTrusted, StorageExpiry::never());

    auto defaults = entries("defaults.data");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->count("checkoutToken"), 1u);
    EXPECT_EQ(defaults->count("zembrioPayUsage"), 1u);
    EXPECT_EQ(defaults->count("deviceTrusted"), 1u);
}

TEST_F(FileStorageTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> contents;
    };
    // A well-formed archive, but under another root key, so decoding it as "storage" fails just as
    // garbage does.
    auto otherRoot = KeyedArchive::archive({{"k", bytesOf("{}")}}, "other");
    ASSERT_TRUE(otherRoot);
    auto healthy = KeyedArchive::archive(
        {{"checkoutToken", bytesOf(R"({"expires":64092211200,"value":"abc"})")}}, "storage");
    ASSERT_TRUE(healthy);
    // A file of zero bytes counts as damaged as well, because a store without entries still saves
    // a complete archive.
    const std::vector<Case> cases = {
        {"not an archive", bytesOf("garbage")},
        {"empty", {}},
        {"another root key", *otherRoot},
        // Readable, but no save could write such a key again.
        {"a key with a flipped bit", withFlippedBit(*healthy, "checkoutToken")},
    };
    for (const auto& c : cases) {
        // A file name for each case keeps the copies apart; on one shared name the later copies
        // would get numbered suffixes.
        std::string name = std::string(c.name) + ".data";
        fs::create_directories(file(name).parent_path());
        ASSERT_TRUE(FileManager::writeAtomically(file(name), c.contents));
        platform::Console::beginCapture();
        auto store = reopen(name);
        const auto console = platform::Console::endCapture();
        // The copy has to match byte for byte, so that whatever was in the damaged file can still
        // be recovered.
        EXPECT_EQ(FileManager::contents(file(name + ".corrupt")), c.contents) << c.name;
        EXPECT_EQ(entries(name), (std::map<std::string, std::string>{})) << c.name;
        // Named with its copy, and nothing of what it held.
        EXPECT_EQ(loggedLines(ZembrioPayLogFormatter::LevelPrefix::warning, console),
                  std::vector<std::string>{
                      "The store file " + file(name).string() + " was damaged: moved aside to " +
                      file(name + ".corrupt").string() + ", the store starts again empty"})
            << c.name;
        EXPECT_EQ(errorLines(console), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(console.find("checkoutToken"), std::string::npos) << console;

        // After the move the store has to work normally, with its new entries saved to the
        // original path.
        store->write(1, "a", StorageExpiry::never());
        EXPECT_EQ(reopen(name)->get<int>("a"), 1) << c.name;
    }
}

TEST_F(FileStorageTest, ASecondDamagedFileNeverReplacesTheFirstOnesCopy) {
    const std::vector<std::string> damaged = {"first", "second", "third"};
    fs::create_directories(file().parent_path());
    // Each round damages the file, and the reopen moves it aside before the write makes it healthy
    // again. The copies are named ".corrupt", then ".corrupt.1", then ".corrupt.2", so the oldest
    // one keeps the plain name.
    for (const auto& contents : damaged) {
        ASSERT_TRUE(FileManager::writeAtomically(file(), bytesOf(contents)));
        reopen()->write(1, "a", StorageExpiry::never());
    }
    EXPECT_EQ(FileManager::contents(file("test.data.corrupt")), bytesOf("first"));
    EXPECT_EQ(FileManager::contents(file("test.data.corrupt.1")), bytesOf("second"));
    EXPECT_EQ(FileManager::contents(file("test.data.corrupt.2")), bytesOf("third"));
    EXPECT_EQ(reopen()->get<int>("a"), 1);
}

// A failed read says nothing about the contents, so it is not handled as damage. The file is
// neither moved aside nor overwritten, and the store works from memory meanwhile.
TEST_F(FileStorageTest, AnUnreadableFileIsLeftAloneAndLoggedWhileTheStoreStartsEmpty) {
    writeFile({{"kept", bytesOf(R"({"expires":64092211200,"value":1})")}});
    auto before = FileManager::contents(file());
    ASSERT_TRUE(before);

    tessaline::platform::TestHooks::failFileReads(EMFILE);
    platform::Console::beginCapture();
    auto store = reopen();
    // This save has to read the file first, because the store does not know what it holds. That
    // read fails too, so nothing is written; otherwise "kept" would be lost.
    store->write(2, "new", StorageExpiry::never());
    auto lines = errorLines(platform::Console::endCapture());
    tessaline::platform::TestHooks::failFileReads(0);

    // The store has not seen this entry, and turning the hook off does not by itself make it read
    // the file again.
    EXPECT_EQ(store->get<int>("kept"), std::nullopt);
    EXPECT_EQ(store->get<int>("new"), 2);
    EXPECT_EQ(FileManager::contents(file()), *before);
    EXPECT_FALSE(fs::exists(file("test.data.corrupt")));
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "Could not read the store file " + file().string() + ": Too many open files",
                  "Could not save the store file " + file().string() + ": Too many open files",
              }));
}

// Changes made while the file is unreadable are remembered as changes, not as a full set of
// entries. The first save that can read the file applies them to what it finds: {kept, gone} plus
// "new" and "more", minus "gone", gives {kept, new, more}.
TEST_F(FileStorageTest, TheFirstSaveAfterAnUnreadableStartBuildsOnWhatTheFileThenHolds) {
    // What the store changed while its file could not be read: "new" written, "gone" removed.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> fileBecomes;
        std::map<std::string, std::string> saved; // none: the file is left as it was
        bool movedAside;
    };
    const std::string never = R"({"expires":64092211200,"value":)";
    // What remains when the file has nothing to build on, because it is missing or damaged: just
    // the store's own two writes.
    const std::map<std::string, std::string> both = {{"new", never + "2}"}, {"more", never + "3}"}};
    const Case cases[] = {
        {"readable again",
         [](const fs::path&) {},
         {{"kept", never + "1}"}, {"new", never + "2}"}, {"more", never + "3}"}},
         false},
        {"missing", [](const fs::path& path) { fs::remove(path); }, both, false},
        {"damaged",
         [](const fs::path& path) {
             ASSERT_TRUE(FileManager::writeAtomically(path, bytesOf("garbage")));
         },
         both, true},
        {"still unreadable",
         [](const fs::path&) { tessaline::platform::TestHooks::failFileReads(EIO); },
         {},
         false},
    };
    // No call here ends this capture; the fixture's destructor does.
    platform::Console::beginCapture(); // the error lines
    for (const auto& c : cases) {
        std::string name = std::string(c.name) + ".data";
        writeFile({{"kept", bytesOf(never + "1}")}, {"gone", bytesOf(never + "4}")}}, name);
        auto before = FileManager::contents(file(name));
        tessaline::platform::TestHooks::failFileReads(EACCES);
        auto store = reopen(name);
        store->write(2, "new", StorageExpiry::never());
        // The store has not read "gone", yet its removal must be remembered, or the entry would
        // come back once the file is readable.
        store->clear("gone");
        tessaline::platform::TestHooks::failFileReads(0);

        c.fileBecomes(file(name));
        // This write triggers the save under test, which also carries the earlier "new" and "gone"
        // changes.
        store->write(3, "more", StorageExpiry::never());
        // Needed for the last case, whose step turned read failures on again; the checks below
        // read the file.
        tessaline::platform::TestHooks::failFileReads(0);

        if (c.saved.empty())
            EXPECT_EQ(FileManager::contents(file(name)), *before) << c.name;
        else
            EXPECT_EQ(entries(name), c.saved) << c.name;
        EXPECT_EQ(fs::exists(file(name + ".corrupt")), c.movedAside) << c.name;
        // Whatever became of the file, the process goes on answering from its own changes.
        EXPECT_EQ(store->get<int>("new"), 2) << c.name;
        EXPECT_EQ(store->get<int>("gone"), std::nullopt) << c.name;
    }
}

TEST_F(FileStorageTest, OpeningRemovesItsFilesLeftoverTemporariesAndTightensLooseModes) {
    writeFile({{"k", bytesOf(R"({"expires":64092211200,"value":1})")}});
    const fs::path folder = file().parent_path();
    // A temporary is named with a leading dot, the store file's name and ".tmp-" plus a suffix.
    // Opening removes those of its own file only, since one for another file may belong to a write
    // still under way.
    const fs::path leftover = folder / ".test.data.tmp-Ab12Cd";
    const fs::path othersWrite = folder / ".other.data.tmp-Ab12Cd";
    for (const auto& path : {leftover, othersWrite})
        ASSERT_TRUE(FileManager::writeAtomically(path, bytesOf("a copy of a token")));
    // The modes are loosened on purpose. Opening tightens the store's folder to 0700 and its file
    // to 0600 but leaves the documents directory at 0755.
    fs::permissions(stores_.documents(), fs::perms(0755));
    fs::permissions(folder, fs::perms(0755));
    fs::permissions(file(), fs::perms(0644));

    auto store = reopen();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(othersWrite));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(file()), 0600u);
    EXPECT_EQ(modeOf(stores_.documents()), 0755u); // the host's
    EXPECT_EQ(store->get<int>("k"), 1);
}

TEST_F(FileStorageTest, AFailedSaveKeepsTheOldFileWholeAndTheChangeInMemory) {
    auto store = FileStorage::open("test.data");
    store->write(std::string("old"), "k", StorageExpiry::never());
    auto before = FileManager::contents(file());

    tessaline::platform::TestHooks::failFileWrites(true);
    platform::Console::beginCapture();
    // Two saves fail here, the write and the clear, but they share file and cause and so give one
    // line.
    store->write(std::string("new"), "k", StorageExpiry::never());
    store->clear("k");
    auto lines = errorLines(platform::Console::endCapture());
    tessaline::platform::TestHooks::failFileWrites(false);

    // One line for the failed saves, naming the file and the system's error, never a value.
    EXPECT_EQ(lines, std::vector<std::string>{"Could not save the store file " + file().string() +
                                              ": Input/output error"});
    EXPECT_EQ(FileManager::contents(file()), before);
    std::vector<std::string> names;
    // Lists the whole folder to show that a failed save leaves no temporary behind; only the store
    // file and its lock file remain. The iteration order is unspecified, hence the sort.
    for (const auto& entry : fs::directory_iterator(file().parent_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"test.data", "test.data.lock"}));
    EXPECT_EQ(reopen()->get<std::string>("k"), "old");
}

// Lines are limited by file and cause together. Ten failed saves of one file give one line, the
// other file gives its own, a new error on the first file gives another, and a restart begins
// afresh: four lines in all.
TEST_F(FileStorageTest, EachFileAndCauseIsLoggedOncePerProcess) {
    using tessaline::platform::TestHooks;
    auto store = FileStorage::open("test.data");
    auto other = FileStorage::open("other.data");
    auto save = [](FileStorage& into, int times) {
        for (int i = 0; i < times; ++i)
            into.write(i, "k", StorageExpiry::never());
    };
    platform::Console::beginCapture();
    TestHooks::failFileWrites(true);
    save(*store, 10);
    save(*other, 2);
    TestHooks::failFileWrites(false);
    // The save after a failed one reads the file first: another cause.
    TestHooks::failFileReads(EMFILE);
    save(*store, 3);
    TestHooks::failFileReads(0);
    save(*store, 1);
    // A new process tells again.
    TestHooks::failFileWrites(true);
    save(*reopen(), 2);
    TestHooks::failFileWrites(false);
    const auto lines = errorLines(platform::Console::endCapture());

    const std::string failed = "Could not save the store file " + file().string();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         failed + ": Input/output error",
                         "Could not save the store file " + file("other.data").string() +
                             ": Input/output error",
                         failed + ": Too many open files",
                         failed + ": Input/output error",
                     }));
}

// A failed save loses durability, not the value: get answers from memory until the process ends.
TEST_F(FileStorageTest, AFailedSaveOfANewValueIsStillAnsweredInTheProcess) {
    auto store = FileStorage::open("test.data");
    tessaline::platform::TestHooks::failFileWrites(true);
    store->write(std::string("new"), "k", StorageExpiry::never());
    tessaline::platform::TestHooks::failFileWrites(false);
    EXPECT_EQ(store->get<std::string>("k"), "new");
}

// JSON has no NaN or infinity, so neither write can be encoded. The NaN leaves the earlier 1.0 in
// place, and the infinite expiry rejects "j" although its value of 2.0 is fine.
TEST_F(FileStorageTest, AValueThatCannotBeEncodedChangesNothing) {
    auto store = FileStorage::open("test.data");
    store->write(1.0, "k", StorageExpiry::never());
    store->write(NAN, "k", StorageExpiry::never());
    store->write(2.0, "j", StorageExpiry::seconds(INFINITY));
    EXPECT_EQ(store->get<double>("k"), 1.0);
    EXPECT_EQ(entries()->size(), 1u);
}

TEST_F(FileStorageTest, AWriteOfManyValuesAndRemovalsSavesOnceSkippingWhatDoesNotEncode) {
    auto store = FileStorage::open("test.data");
    store->write(1.5, "old", StorageExpiry::never());
    store->write(2.5, "kept", StorageExpiry::never());
    // Removals are applied before the values, so "k7" ends up present with 7.5 while "old" is
    // gone.
    const std::vector<std::string> removing{"old", "k7"}; // "k7" is written again after
    std::vector<std::pair<std::string, double>> values;
    std::map<std::string, double> expected{{"kept", 2.5}};
    for (int i = 0; i < 100; ++i) {
        // One value in the middle cannot be encoded. It has to be skipped alone, which leaves 99
        // new entries plus "kept", 100 in all.
        values.emplace_back("k" + std::to_string(i), i == 50 ? NAN : i + 0.5);
        if (i != 50)
            expected.emplace(values.back());
    }

    // Each save renames a new file over the old one.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts after the two setup writes, so their renames are not counted.
    ASSERT_GE(::inotify_add_watch(watch, file().parent_path().c_str(), IN_MOVED_TO), 0);
    store->writeAll<double>(values, StorageExpiry::never(), removing);
    int saves = 0;
    // The buffer is cast to inotify_event below and needs that type's alignment.
    alignas(inotify_event) char events[4096];
    // The renames are finished when writeAll returns, so their events are already queued. The
    // descriptor does not block, so read gives -1 once the queue is empty and the loop ends.
    for (ssize_t length; (length = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            // One read can return several events of different lengths. The name is padded with
            // zero bytes that len includes, so the string_view stops at the first zero while the
            // step to the next event uses the full len.
            saves += event->len > 0 && std::string_view(event->name) == "test.data";
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    EXPECT_EQ(saves, 1);

    EXPECT_EQ(reopen()->all<double>(), expected);
}

// Without a path the store keeps nothing even in memory, unlike a store whose save failed, and
// each call still returns normally.
TEST_F(FileStorageTest, WithoutADocumentsDirectoryNothingIsKept) {
    FileManager::setDocumentsDirectory("");
    auto store = FileStorage::open("test.data");
    EXPECT_EQ(store->path(), std::nullopt);
    store->write(1, "a", StorageExpiry::never());
    EXPECT_EQ(store->get<int>("a"), std::nullopt);
    EXPECT_TRUE(store->all<int>().empty());
    store->clearAll();
}

TEST_F(FileStorageTest, ThreadsSharingAStoreLoseNothing) {
    auto store = FileStorage::open("test.data");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t] {
            auto mine = FileStorage::open("test.data");
            for (int i = 0; i < 20; ++i) {
                // The keys are unique to each thread, so the get below must find its own value
                // whatever the others do, and 4 threads with 20 keys each must leave 80 entries.
                std::string key = std::to_string(t) + "-" + std::to_string(i);
                mine->write(i, key, StorageExpiry::never());
                EXPECT_EQ(mine->get<int>(key), i);
                // Calling all while others write checks that its clean-up of unreadable entries
                // does not drop theirs.
                mine->all<int>();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(reopen()->all<int>().size(), 80u);
}

// Before saving, a store takes in the current file and applies only its own change to it. Saving
// its whole memory instead would undo what the other process did.
TEST_F(FileStorageTest, AChangeBuildsOnWhatAnotherProcessWroteSinceThisOneReadTheFile) {
    using Store = std::shared_ptr<FileStorage>;
    struct Case {
        const char* name;
        // `mine` and `theirs` are two processes' stores of one file.
        std::function<void(Store& mine, Store& theirs, testing::VirtualTime&)> steps;
        std::map<std::string, int> saved;
    };
    const Case cases[] = {
        {"a write",
         [](Store& mine, Store& theirs, testing::VirtualTime&) {
             mine->write(1, "a", StorageExpiry::never());
             theirs->write(2, "b", StorageExpiry::never());
             mine->write(3, "c", StorageExpiry::never());
         },
         {{"a", 1}, {"b", 2}, {"c", 3}}},
        {"a removal",
         [](Store& mine, Store& theirs, testing::VirtualTime&) {
             mine->write(1, "a", StorageExpiry::never());
             theirs->write(2, "b", StorageExpiry::never());
             // This store has not yet seen "b"; its removal of "a" must still leave that entry in
             // the file.
             mine->clear("a");
         },
         {{"b", 2}}},
        {"their entry replacing one this process found expired",
         [](Store& mine, Store& theirs, testing::VirtualTime& time) {
             mine->write(1, "k", StorageExpiry::seconds(10));
             theirs->write(2, "k", StorageExpiry::never());
             time.clock().advance(10);
             // The first get finds its own copy expired and saves the removal. That save reads the
             // file, meets the newer entry and keeps it, so the second get answers 2.
             EXPECT_EQ(mine->get<int>("k"), std::nullopt) << "its own copy, expired";
             EXPECT_EQ(mine->get<int>("k"), 2) << "read back with the save";
         },
         {{"k", 2}}},
        {"their clearing of everything",
         [](Store& mine, Store& theirs, testing::VirtualTime&) {
             mine->write(1, "a", StorageExpiry::never());
             theirs->clearAll();
             // "a" is still in this store's memory, but the file no longer has it, so saving "b"
             // must not bring it back.
             mine->write(2, "b", StorageExpiry::never());
         },
         {{"b", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".data";
        auto mine = FileStorage::open(name);
        // Forgets the shared stores while `mine` stays alive, so the next open gives an
        // independent store within this one process.
        FileStorage::resetForTesting(); // the next open is another process's
        auto theirs = FileStorage::open(name);
        ASSERT_NE(mine, theirs);

        c.steps(mine, theirs, time_);
        EXPECT_EQ(reopen(name)->all<int>(), c.saved);
    }
}

TEST_F(FileStorageTest, TwoProcessesWritingOneFileLoseNothing) {
    constexpr int kEach = 300;
    // The child leaves through _exit, which runs no destructors or exit handlers. A normal return
    // would carry on with the test inside the child and tear down the fixture the parent still
    // uses.
    auto writer = [](const std::string& prefix) {
        auto store = FileStorage::open("test.data");
        for (int i = 0; i < kEach; ++i)
            store->write(i, prefix + std::to_string(i), StorageExpiry::never());
        ::_exit(0);
    };
    FileStorage::open("test.data"); // the folder and the file, before either starts
    std::vector<pid_t> children;
    for (const char* prefix : {"first-", "second-"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            writer(prefix);
        children.push_back(child);
    }
    // Both children must have finished before the file is read. A crash or a non-zero exit is
    // reported here, apart from any lost entries.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const auto saved = reopen()->all<int>();
    // Each of the 600 keys is checked for its value, so a failure can name the first one lost and
    // not just a wrong total.
    std::vector<std::string> lost;
    for (const char* prefix : {"first-", "second-"}) {
        for (int i = 0; i < kEach; ++i) {
            auto found = saved.find(prefix + std::to_string(i));
            if (found == saved.end() || found->second != i)
                lost.push_back(prefix + std::to_string(i));
        }
    }
    EXPECT_EQ(saved.size(), 2u * kEach);
    EXPECT_EQ(lost.size(), 0u) << "first lost: " << (lost.empty() ? "" : lost.front());
}

} // namespace
} // namespace tessaline
