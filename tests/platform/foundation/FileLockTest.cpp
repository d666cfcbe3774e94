/*
 * Tests a lock file that excludes other holders for the life of a FileLock and carries a mark of
 * the last change. Each test works in its own temporary folder. The fixture probes the lock with a
 * second open of the same file, and the mark is read back by a later holder after the earlier one
 * has let go.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/FileLock.hpp>
#include <tessaline/platform/FileManager.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using tessaline::platform::FileLock;

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessaline-lock-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable string, which then holds the
        // real path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    /// Whether another open of the file could take the lock now.
    bool isFree() const {
        // flock belongs to the open file description, so a separate open conflicts even within one
        // process. Closing it also drops a lock the probe has just taken.
        const int other = ::open(lockFile().c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(other, 0);
        const bool free = ::flock(other, LOCK_EX | LOCK_NB) == 0;
        EXPECT_TRUE(free || errno == EWOULDBLOCK);
        ::close(other);
        return free;
    }
    fs::path lockFile() const { return root_ / "store.data.lock"; }

    fs::path root_;
};

TEST_F(FileLockTest, HoldsTheLockForItsLifeInAPrivateFile) {
    {
        auto lock = FileLock::acquire(lockFile());
        ASSERT_TRUE(lock);
        EXPECT_FALSE(isFree());
        // The moved-from object stays alive beside the new one, and the file must remain locked
        // through the handover.
        auto moved = std::move(*lock);
        EXPECT_FALSE(isFree());
    }
    EXPECT_TRUE(isFree());
    struct stat info {};
    ASSERT_EQ(::stat(lockFile().c_str(), &info), 0);
    // No permission bit may be set for group or others.
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(FileLockTest, TheNextHolderReadsTheMarkTheLastChangeLeft) {
    std::set<std::uint64_t> marks;
    {
        auto first = FileLock::acquire(lockFile());
        ASSERT_TRUE(first);
        // 0 is the mark of a file that has seen no change.
        EXPECT_EQ(first->changeMark(), 0u) << "no change yet";
        for (int i = 0; i < 100; ++i) {
            auto mark = first->markChange();
            ASSERT_TRUE(mark);
            marks.insert(*mark);
        }
        EXPECT_EQ(marks.size(), 100u) << "each change its own mark";
    }
    // The temporary lock lives until the end of this statement, so it is released before the next
    // acquire.
    auto last = *FileLock::acquire(lockFile())->markChange();
    auto next = FileLock::acquire(lockFile());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->changeMark(), last);
    // A mark from a later holder must not repeat one of the hundred given earlier.
    EXPECT_EQ(marks.count(last), 0u);
}

TEST_F(FileLockTest, AMissingFolderIsAnError) {
    auto lock = FileLock::acquire(root_ / "missing" / "store.data.lock");
    ASSERT_FALSE(lock);
    EXPECT_EQ(tessaline::platform::FileError::codeOf(lock.error()), ENOENT);
}

} // namespace
