/*
 * Tests FileManager's file operations against a real temporary folder: atomic writes, reads,
 * moves, permissions, clean-up and the choice of the documents folder. Failures that are hard to
 * cause on a real disk are injected through TestHooks, while the others come from missing folders
 * or items in the way. Many tests look at the folder's full listing or at old contents afterwards,
 * since a failed step must leave nothing behind and destroy nothing. Hooks and settings belong to
 * the process, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/TestHooks.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tessaline::platform::FileManager;

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The mask drops the file type that st_mode also holds and keeps the permission bits with setuid,
// setgid and sticky. A failed stat is reported as a test failure, and the zeroed struct then gives
// 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessaline-fm-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    // GoogleTest calls this even when an ASSERT ends the test early, so a test that stops halfway
    // still has its hooks reset and its folder removed.
    void TearDown() override {
        tessaline::platform::TestHooks::resetFileManager();
        fs::remove_all(root_);
    }
    // Lists names without their folder, hidden ones included, so a leftover temporary would
    // appear. The order of a directory walk is unspecified, so a comparison of several names has
    // to sort first.
    std::vector<fs::path> entries(const fs::path& folder) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename());
        return found;
    }

    fs::path root_;
};

TEST_F(FileManagerTest, WritesAtomicallyWithTheMode) {
    auto file = root_ / "user.data";
    ASSERT_TRUE(FileManager::writeAtomically(file, bytes("first")));
    // The second write replaces an existing file, and the listing below must still show that one
    // name.
    ASSERT_TRUE(FileManager::writeAtomically(file, bytes("second")));
    EXPECT_EQ(FileManager::contents(file), bytes("second"));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(entries(root_), std::vector<fs::path>{"user.data"});
}

TEST_F(FileManagerTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    auto file = root_ / "user.data";
    ASSERT_TRUE(FileManager::writeAtomically(file, bytes("intact")));

    // Stays in force until it is switched off, so the later write that succeeds needs the call
    // with false.
    tessaline::platform::TestHooks::failFileWrites(true);
    auto result = FileManager::writeAtomically(file, bytes("half-written"));
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error());
    // The message must name the file the caller asked for, not just a temporary.
    EXPECT_NE(result.error()->description().find("user.data"), std::string::npos);
    EXPECT_EQ(FileManager::contents(file), bytes("intact"));
    EXPECT_EQ(entries(root_), std::vector<fs::path>{"user.data"});

    tessaline::platform::TestHooks::failFileWrites(false);
    EXPECT_TRUE(FileManager::writeAtomically(file, bytes("next")));
    EXPECT_EQ(FileManager::contents(file), bytes("next"));
}

TEST_F(FileManagerTest, WriteIntoAMissingFolderFailsWithItsCode) {
    auto result = FileManager::writeAtomically(root_ / "missing" / "f", bytes("x"));
    ASSERT_FALSE(result);
    // The result carries a general error pointer, so reading the system code takes a cast to
    // FileError.
    auto error = std::dynamic_pointer_cast<const tessaline::platform::FileError>(result.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);
}

TEST_F(FileManagerTest, CreatesFoldersAndMovesAndRemovesItems) {
    auto folder = root_ / "a" / "b";
    ASSERT_TRUE(FileManager::createDirectories(folder));
    ASSERT_TRUE(FileManager::createDirectories(folder)); // already there
    // The parent was created on the way to the child and must be just as private.
    EXPECT_EQ(modeOf(root_ / "a"), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);

    ASSERT_TRUE(FileManager::writeAtomically(folder / "f", bytes("1")));
    EXPECT_FALSE(FileManager::createDirectories(folder / "f" / "g")); // a file is in the way

    ASSERT_TRUE(FileManager::writeAtomically(folder / "g", bytes("2")));
    // A plain POSIX rename would replace the target silently, so this refusal is a rule of
    // moveItem itself. The contents of g are checked next because a false result alone would not
    // show that it survived.
    EXPECT_FALSE(FileManager::moveItem(folder / "f", folder / "g")); // never replaces
    EXPECT_EQ(FileManager::contents(folder / "g"), bytes("2"));
    ASSERT_TRUE(FileManager::moveItem(folder / "f", folder / "h"));
    EXPECT_FALSE(FileManager::fileExists(folder / "f"));
    EXPECT_EQ(FileManager::contents(folder / "h"), bytes("1"));

    ASSERT_TRUE(FileManager::removeItem(root_ / "a"));
    EXPECT_FALSE(FileManager::fileExists(root_ / "a"));
    // Removing something already gone is reported as a failure, not taken as done.
    EXPECT_FALSE(FileManager::removeItem(root_ / "a"));
}

TEST_F(FileManagerTest, ContentsTellsAMissingFileFromOneThatCannotBeRead) {
    ASSERT_TRUE(FileManager::writeAtomically(root_ / "file", bytes("x")));
    ASSERT_TRUE(FileManager::createDirectories(root_ / "folder"));
    // injected is the errno forced on reads, with 0 for none; code is what the caller must get. A
    // caller can thus tell ENOENT, where no file exists, from EMFILE or EIO, where the file is
    // there but could not be read and must not be taken for absent.
    struct Case {
        const char* name;
        fs::path path;
        int injected;
        int code;
    };
    const Case cases[] = {
        {"missing file", root_ / "missing", 0, ENOENT},
        {"missing folder", root_ / "missing" / "file", 0, ENOENT},
        {"a folder", root_ / "folder", 0, EISDIR},
        {"too many open files", root_ / "file", EMFILE, EMFILE},
        {"input/output error", root_ / "file", EIO, EIO},
    };
    for (const auto& c : cases) {
        // Set anew for each case, so an injected error does not carry over into the next one.
        tessaline::platform::TestHooks::failFileReads(c.injected);
        auto read = FileManager::contents(c.path);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(tessaline::platform::FileError::codeOf(read.error()), c.code) << c.name;
        EXPECT_NE(read.error()->description().find(c.path.string()), std::string::npos) << c.name;
    }
    tessaline::platform::TestHooks::failFileReads(0);
    // The same file reads normally again, so the injected errors did not touch it.
    EXPECT_EQ(FileManager::contents(root_ / "file"), bytes("x"));
}

TEST_F(FileManagerTest, MovingAsideNeverReplacesAnEarlierCopy) {
    auto file = root_ / "user.data";
    // Each pass writes the name it expects as the file's content. The loop below can then match
    // every copy with its name, and a replaced copy would show the wrong text.
    for (std::string_view expected :
         {"user.data.corrupt", "user.data.corrupt.1", "user.data.corrupt.2"}) {
        ASSERT_TRUE(FileManager::writeAtomically(file, bytes(expected)));
        auto moved = FileManager::moveAside(file);
        ASSERT_TRUE(moved) << expected;
        EXPECT_EQ(*moved, root_ / expected);
        // The original name must be free again, as the next pass writes a new file there.
        EXPECT_FALSE(FileManager::fileExists(file));
    }
    for (std::string_view name :
         {"user.data.corrupt", "user.data.corrupt.1", "user.data.corrupt.2"})
        EXPECT_EQ(FileManager::contents(root_ / name), bytes(name)) << name;

    auto missing = FileManager::moveAside(root_ / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(tessaline::platform::FileError::codeOf(missing.error()), ENOENT);
}

TEST_F(FileManagerTest, RemovesOnlyTheLeftoverTemporariesOfTheOneFile) {
    // None of these may be removed. A leftover has a leading dot, the file's own name, ".tmp-" and
    // exactly six more characters, so seven, none, a missing dot or another file's name each rule
    // a match out.
    const std::vector<std::string> kept = {
        "user.data",
        ".session.data.tmp-Ab12Cd", // another file's write may be under way
        ".user.data.tmp-Ab12Cd7",   // not a name writeAtomically gives
        ".user.data.tmp-",
        "user.data.tmp-Ab12Cd",
        ".user.data.corrupt",
    };
    for (const auto& name : kept)
        ASSERT_TRUE(FileManager::writeAtomically(root_ / name, bytes(name)));
    for (const char* name : {".user.data.tmp-Ab12Cd", ".user.data.tmp-zZ09xY"})
        ASSERT_TRUE(FileManager::writeAtomically(root_ / name, bytes("token")));

    // The argument is the real file, not a temporary: its name selects the leftovers, and the file
    // itself stays.
    FileManager::removeLeftoverTemporaries(root_ / "user.data");

    auto left = entries(root_);
    // Both lists are sorted because neither the directory walk nor kept has a fixed order to
    // compare by.
    std::sort(left.begin(), left.end());
    std::vector<fs::path> expected(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST_F(FileManagerTest, RestrictingPermissionsTakesAwayOnlyLooserModes) {
    struct Case {
        mode_t before;
        mode_t mask;
        mode_t after;
    };
    // The result is before & mask, so bits are taken away but not added: 0755 & 0700 gives 0700,
    // 0604 & 0600 gives 0600, while 0500 & 0700 stays 0500 and does not gain write permission.
    const Case cases[] = {
        {0755, 0700, 0700}, {0777, 0700, 0700}, {0701, 0700, 0700}, {0700, 0700, 0700},
        {0500, 0700, 0500}, {0644, 0600, 0600}, {0604, 0600, 0600}, {0400, 0600, 0400},
    };
    auto item = root_ / "item";
    ASSERT_TRUE(FileManager::writeAtomically(item, bytes("x")));
    for (const auto& c : cases) {
        // chmod is not subject to the umask, so each case starts from exactly the mode it names.
        ASSERT_EQ(::chmod(item.c_str(), c.before), 0);
        EXPECT_TRUE(FileManager::restrictPermissions(item, c.mask));
        EXPECT_EQ(modeOf(item), c.after) << std::oct << c.before << " within " << c.mask;
    }
    EXPECT_FALSE(FileManager::restrictPermissions(root_ / "missing", 0600));
}

TEST_F(FileManagerTest, DocumentsDirectoryIsTheHostsChoiceElseUnderXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before the first setenv, which may invalidate the pointer from getenv. An empty
    // optional records that the variable was not set.
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    EXPECT_EQ(FileManager::documentsDirectory(), root_ / "tessaline" / "Documents");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // The XDG rules accept absolute paths only, so a relative value is passed over and the default
    // under .local/share applies.
    EXPECT_NE(FileManager::documentsDirectory().string().find("/.local/share/tessaline/Documents"),
              std::string::npos);
    // Restored by hand; the checks above are EXPECTs, which do not leave the test early and skip
    // this line.
    saved ? ::setenv("XDG_DATA_HOME", saved->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");

    // The host's choice is used as given, with no "tessaline/Documents" appended.
    FileManager::setDocumentsDirectory(root_ / "Docs");
    EXPECT_EQ(FileManager::documentsDirectory(), root_ / "Docs");
}

} // namespace
