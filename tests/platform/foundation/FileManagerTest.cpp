#include <gtest/gtest.h>

#include <platform/FileManager.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::FileManager;

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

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
    void TearDown() override {
        FileManager::resetForTesting();
        fs::remove_all(root_);
    }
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
    ASSERT_TRUE(FileManager::writeAtomically(file, bytes("second")));
    EXPECT_EQ(FileManager::contents(file), bytes("second"));
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(entries(root_), std::vector<fs::path>{"user.data"});
}

TEST_F(FileManagerTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    auto file = root_ / "user.data";
    ASSERT_TRUE(FileManager::writeAtomically(file, bytes("intact")));

    FileManager::failWritesForTesting(true);
    auto result = FileManager::writeAtomically(file, bytes("half-written"));
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error());
    EXPECT_NE(result.error()->description().find("user.data"), std::string::npos);
    EXPECT_EQ(FileManager::contents(file), bytes("intact"));
    EXPECT_EQ(entries(root_), std::vector<fs::path>{"user.data"});

    FileManager::failWritesForTesting(false);
    EXPECT_TRUE(FileManager::writeAtomically(file, bytes("next")));
    EXPECT_EQ(FileManager::contents(file), bytes("next"));
}

TEST_F(FileManagerTest, WriteIntoAMissingFolderFailsWithItsCode) {
    auto result = FileManager::writeAtomically(root_ / "missing" / "f", bytes("x"));
    ASSERT_FALSE(result);
    auto error = std::dynamic_pointer_cast<const platform::FileError>(result.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ENOENT);
}

TEST_F(FileManagerTest, CreatesFoldersAndMovesAndRemovesItems) {
    auto folder = root_ / "a" / "b";
    ASSERT_TRUE(FileManager::createDirectories(folder));
    ASSERT_TRUE(FileManager::createDirectories(folder)); // already there
    EXPECT_EQ(modeOf(root_ / "a"), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);

    ASSERT_TRUE(FileManager::writeAtomically(folder / "f", bytes("1")));
    EXPECT_FALSE(FileManager::createDirectories(folder / "f" / "g")); // a file is in the way

    ASSERT_TRUE(FileManager::writeAtomically(folder / "g", bytes("2")));
    EXPECT_FALSE(FileManager::moveItem(folder / "f", folder / "g")); // never replaces
    EXPECT_EQ(FileManager::contents(folder / "g"), bytes("2"));
    ASSERT_TRUE(FileManager::moveItem(folder / "f", folder / "h"));
    EXPECT_FALSE(FileManager::fileExists(folder / "f"));
    EXPECT_EQ(FileManager::contents(folder / "h"), bytes("1"));

    ASSERT_TRUE(FileManager::removeItem(root_ / "a"));
    EXPECT_FALSE(FileManager::fileExists(root_ / "a"));
    EXPECT_FALSE(FileManager::removeItem(root_ / "a"));
    EXPECT_EQ(FileManager::contents(root_ / "a"), std::nullopt);
}

TEST_F(FileManagerTest, DocumentsDirectoryIsTheHostsChoiceElseUnderXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    EXPECT_EQ(FileManager::documentsDirectory(), root_ / "tessaline" / "Documents");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_NE(FileManager::documentsDirectory().string().find("/.local/share/tessaline/Documents"),
              std::string::npos);
    saved ? ::setenv("XDG_DATA_HOME", saved->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");

    FileManager::setDocumentsDirectory(root_ / "Docs");
    EXPECT_EQ(FileManager::documentsDirectory(), root_ / "Docs");
}

} // namespace
