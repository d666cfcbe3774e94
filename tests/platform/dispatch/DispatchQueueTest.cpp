/*
 * Exercises DispatchQueue as a serial worker: task order, draining on destruction, release from
 * inside its own task, late thread start and the ban on nested sync. Tasks record what they see in
 * locals captured by reference, and a sync or the queue's destruction makes those safe to read
 * from the test thread. The fixture resets the shared main loop around each test, so posts from
 * one do not reach the next.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/dispatch/DispatchQueue.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using tessaline::platform::DispatchQueue;

class DispatchQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        tessaline::platform::TestHooks::reset(tessaline::platform::MainLoop::main());
    }
    void TearDown() override {
        tessaline::platform::TestHooks::reset(tessaline::platform::MainLoop::main());
    }
};

TEST_F(DispatchQueueTest, RunsTasksOneAtATimeInOrderOffTheMainThread) {
    DispatchQueue queue("test.serial");
    std::vector<int> order;
    std::atomic<int> running = 0;
    bool overlapped = false;
    bool onMainThread = false;
    for (int i = 0; i < 200; ++i)
        queue.async([&, i] {
            // The count passes 1 only if a second task starts before the first reaches its
            // decrement.
            overlapped |= ++running > 1;
            onMainThread |= tessaline::platform::isMainThread();
            order.push_back(i);
            --running;
        });

    std::vector<int> seen;
    // This task queues behind the 200 async ones, so order is complete and no longer written when
    // it is copied.
    queue.sync([&] { seen = order; });
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(onMainThread);
}

TEST_F(DispatchQueueTest, DestructionRunsTheTasksStillQueued) {
    std::atomic<int> ran = 0;
    {
        DispatchQueue queue("test.drain");
        for (int i = 0; i < 50; ++i)
            queue.async([&] {
                ++ran;
                // True for the first task alone, since tasks run one at a time: 50 tasks plus this
                // extra one give 51.
                if (ran == 1)
                    queue.async([&] { ++ran; }); // posted while draining
            });
    }
    EXPECT_EQ(ran, 51);
}

TEST_F(DispatchQueueTest, QueueReleasedByItsOwnTaskShutsDownCleanly) {
    auto& loop = tessaline::platform::MainLoop::main();
    auto queue = std::make_shared<DispatchQueue>("test.self");
    // Holds the worker until this thread has handed over its reference.
    std::promise<void> handedOver;
    queue->async([handedOver = handedOver.get_future().share()] { handedOver.wait(); });
    bool releasedFirst = false;
    bool drained = false;
    // The shared_ptr is moved into the task below, so the call goes through a pointer taken
    // beforehand.
    auto* raw = queue.get();
    raw->async([&, self = std::move(queue)]() mutable {
        // The inner task cannot start until the current one ends, so its post reaches the main
        // loop after the one below. In FIFO order, releasedFirst is then computed while drained is
        // still false.
        self->async([&] { loop.async([&] { drained = true; }); });
        self.reset(); // the last owner: the queue is destroyed on its own worker
        loop.async([&] { releasedFirst = !drained; });
    });
    handedOver.set_value();
    EXPECT_TRUE(loop.runUntil([&] { return drained; }, 10));
    EXPECT_TRUE(releasedFirst);
}

// Counts this process's threads by name through Linux's /proc/self/task. A thread that ends during
// the walk leaves its comm unreadable and adds 0. The kernel keeps 15 characters of a thread name,
// so a longer name would not match.
int threadsNamed(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string found;
        count += std::getline(comm, found) && found == name;
    }
    return count;
}

TEST_F(DispatchQueueTest, AQueueStartsItsThreadWithItsFirstTask) {
    { DispatchQueue unused("test.unused"); } // never given a task: ends cleanly
    DispatchQueue queue("test.lazy");
    EXPECT_EQ(threadsNamed("test.lazy"), 0);

    bool ran = false;
    queue.sync([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(threadsNamed("test.lazy"), 1);
}

TEST_F(DispatchQueueTest, SyncFromTheQueuesOwnTaskIsFatal) {
    // The outer task occupies the worker that the inner sync would wait for, so the wait could
    // never end. GoogleTest runs the statement in a child process, which keeps the abort out of
    // this one.
    EXPECT_DEATH(
        {
            DispatchQueue queue("test.reentrant");
            queue.sync([&] { queue.sync([] {}); });
        },
        "same queue");
}

} // namespace
