/*
 * Runs the analytics event buffer against a collector under the test's control and a clock the
 * tests move by hand. A test logs numbered events, advances the clock to a flush time, waits for
 * the upload, then compares the marketplace ids that arrived with those still pending. Collector
 * answers and prewritten records have to be in place before the buffer starts, because the first
 * flush is timed from that moment. Later flush times are measured from a fresh reading of the
 * clock, since the interval runs from the last answer.
 */
#include "AnalyticsBufferSupport.hpp"

#include <tessaline/testing/TasklessSession.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/KeyedArchive.hpp>

#include <fmt/format.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

namespace tessaline::testing {
namespace {

using platform::ui::Application;

using AnalyticsEventBufferTest = AnalyticsBufferFixture;

TEST_F(AnalyticsEventBufferTest, FirstFlushAfterFiveSecondsThenBatchesOfFiveEveryFifteen) {
    startBuffer();
    log(0, 12);

    // The two checks hold the boundary from both sides: nothing at 4.99 s, one batch at 5 s.
    advanceTo(start + 4.99);
    expectUploads(0);
    advanceTo(start + 5);
    ASSERT_TRUE(waitForUploads(1));
    EXPECT_EQ(marketplaces(collector.uploads()[0]), names(0, 5));

    // The 15 s count from the answer, not from the previous flush, so the base is read again after
    // each upload. Twelve events leave as 5, 5 and 2.
    double answered = time.now();
    advanceTo(answered + 14.99);
    expectUploads(1);
    advanceTo(answered + 15);
    ASSERT_TRUE(waitForUploads(2));
    EXPECT_EQ(marketplaces(collector.uploads()[1]), names(5, 10));

    answered = time.now();
    advanceTo(answered + 15);
    ASSERT_TRUE(waitForUploads(3));
    EXPECT_EQ(marketplaces(collector.uploads()[2]), names(10, 12));

    // Nothing left: later flushes send nothing.
    advanceTo(time.now() + 60);
    expectUploads(3);
    EXPECT_TRUE(pending().empty());
}

// A way for an upload to fail that must leave its batch in the file. The timeout case has a good
// answer that comes after 5 s, while the client gives up after 0.3 s.
struct Failure {
    std::string label;
    FakeServer::Answer answer;
    double clientTimeout = 30;

    // GoogleTest finds this by argument-dependent lookup and prints the label in place of the
    // object's raw bytes.
    friend void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.label; }
};

class FailingCollector : public AnalyticsBufferFixture,
                         public ::testing::WithParamInterface<Failure> {};

// Of seven events the first flush sends 0 to 4 and fails, so all seven stay pending. Equal insert
// ids on the second upload show that the stored records are sent again, not made anew; after that
// success just 5 and 6 are left for the third.
TEST_P(FailingCollector, GetsTheSameBatchAgainLaterAndNothingIsLost) {
    // The failure is served first, then the success. The third upload must succeed too, so the
    // test relies on the last answer serving later requests as well.
    collector.answer(
        std::vector<FakeServer::Answer>{GetParam().answer, {.status = 200, .body = "{}"}});
    startBuffer(GetParam().clientTimeout);
    log(0, 7);

    advanceTo(start + 5);
    ASSERT_TRUE(waitForUploads(1));
    EXPECT_EQ(pending(), names(0, 7));

    advanceTo(time.now() + 15);
    ASSERT_TRUE(waitForUploads(2));
    auto uploads = collector.uploads();
    EXPECT_EQ(insertIds(uploads[1]), insertIds(uploads[0]));
    EXPECT_EQ(marketplaces(uploads[1]), names(0, 5));
    EXPECT_EQ(pending(), names(5, 7));

    advanceTo(time.now() + 15);
    ASSERT_TRUE(waitForUploads(3));
    EXPECT_EQ(marketplaces(collector.uploads()[2]), names(5, 7));
    EXPECT_TRUE(pending().empty());
}

INSTANTIATE_TEST_SUITE_P(
    AnalyticsEventBufferTest, FailingCollector,
    ::testing::Values(Failure{"errorEnvelopeAt500", FakeCollector::errorEnvelope(500)},
                      Failure{"serverError",
                              {.status = 500,
                               .body = "<html><body>Internal Server Error</body></html>",
                               .headers = {{"Content-Type", "text/html"}}}},
                      Failure{"notFound", {.status = 404, .body = "{}"}},
                      Failure{"tooManyRequests", {.status = 429, .body = "{}"}},
                      Failure{"timeout", {.status = 200, .body = "{}", .delaySeconds = 5}, 0.3}),
    [](const auto& info) { return info.param.label; });

/// What the console printed while it lived.
class ConsoleCapture {
public:
    // Tying the capture to the object's lifetime ends it even when a failed ASSERT leaves the test
    // early.
    ConsoleCapture() { platform::Console::beginCapture(); }
    ~ConsoleCapture() { platform::Console::endCapture(); }
    std::string text() const { return platform::Console::captured(); }
};

// An answer after which the batch is dropped instead of sent again, with the warning expected for
// it. The status alone does not decide this: an error envelope counts as a refusal even at 200.
struct Refusal {
    std::string label;
    FakeServer::Answer answer;
    std::string warning;

    friend void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.label; }
};

class RefusingCollector : public AnalyticsBufferFixture,
                          public ::testing::WithParamInterface<Refusal> {};

// Events 0 to 4 are refused and removed, so the next flush, 15 s later, starts with 5 and 6. A
// refused batch that stayed in the file would come back at each flush and hold up the newer
// events.
TEST_P(RefusingCollector, DropsTheBatchWithOneWarningAndNewerEventsGoNext) {
    ConsoleCapture console;
    collector.answer(
        std::vector<FakeServer::Answer>{GetParam().answer, {.status = 200, .body = "{}"}});
    startBuffer();
    log(0, 7);

    advanceTo(start + 5);
    ASSERT_TRUE(waitForUploads(1));
    time.runUntilIdle();
    EXPECT_EQ(pending(), names(5, 7));

    advanceTo(time.now() + 15);
    ASSERT_TRUE(waitForUploads(2));
    EXPECT_EQ(marketplaces(collector.uploads()[1]), names(5, 7));
    EXPECT_TRUE(pending().empty());

    // One line, with the count and the status only.
    const std::string said = console.text();
    EXPECT_NE(said.find(GetParam().warning), std::string::npos) << said;
    // Equal first and last positions mean the word occurs no more than once; with the check above,
    // that makes exactly one warning.
    EXPECT_EQ(said.find("Analytics"), said.rfind("Analytics")) << said;
    EXPECT_EQ(said.find("Invalid event batch"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    AnalyticsEventBufferTest, RefusingCollector,
    ::testing::Values(
        Refusal{"anErrorEnvelopeAt200", FakeCollector::errorEnvelope(),
                "Analytics: the collector refused 5 records with status 200; they were dropped"},
        Refusal{"badRequestWithAnErrorEnvelope", FakeCollector::errorEnvelope(400),
                "Analytics: the collector refused 5 records with status 400; they were dropped"},
        Refusal{"unprocessable",
                {.status = 422, .body = R"({"error":"bad events"})"},
                "Analytics: the collector refused 5 records with status 422; they were dropped"}),
    [](const auto& info) { return info.param.label; });

TEST_F(AnalyticsEventBufferTest, AnUploadThatCannotStartFailsAndLaterFlushesStillRun) {
    auto session = std::make_shared<TasklessSession>();
    // The buffer is built by hand here so that its client gets the session, and the clock is read
    // first as the base for the flush times below.
    start = time.now();
    buffer = AnalyticsEventBuffer::create(
        URLSessionClient::create(*platform::URL::parse(collector.collectorURL()), {}, std::nullopt,
                                 session),
        fileName);
    time.runUntilIdle();
    log(0, 2);

    advanceTo(start + 5);
    settle(); // the flush
    settle(); // its failure, handed back to the queue
    // One task was asked for and the uploading flag is down again. If the failure left that flag
    // set, the flush 15 s later would take an upload to be running and never ask a second time.
    EXPECT_EQ(session->tasksAsked(), 1);
    EXPECT_FALSE(buffer->isUploading());

    advanceTo(time.now() + 15);
    settle();
    settle();
    EXPECT_EQ(session->tasksAsked(), 2);
    EXPECT_EQ(pending(), names(0, 2));
}

// Leaving the foreground stops the sending but not the storing: events 3 and 4 are logged in the
// background and stay pending through 120 s, far longer than the usual 15 s interval.
TEST_F(AnalyticsEventBufferTest, BackgroundStopsUploadsAndForegroundResumesThem) {
    startBuffer();
    log(0, 3);
    advanceTo(start + 5);
    ASSERT_TRUE(waitForUploads(1));

    Application::shared().setState(Application::State::background);
    log(3, 5);
    advanceTo(time.now() + 120);
    expectUploads(1);
    EXPECT_EQ(pending(), names(3, 5));

    Application::shared().setState(Application::State::active);
    // The flush after a return comes 4 s from the switch to active, not at the next 15 s tick, so
    // the base is read right after the switch.
    const double back = time.now();
    advanceTo(back + 3.99);
    expectUploads(1);
    advanceTo(back + 4);
    ASSERT_TRUE(waitForUploads(2));
    EXPECT_EQ(marketplaces(collector.uploads()[1]), names(3, 5));
}

// The buffer must look at the application state when it is made, not just react to later changes.
// Otherwise it would send at 5 s, well within the 60 s that pass here.
TEST_F(AnalyticsEventBufferTest, MadeInTheBackgroundItWaitsForTheForeground) {
    Application::shared().setState(Application::State::background);
    startBuffer();
    log(0, 2);
    advanceTo(start + 60);
    expectUploads(0);

    Application::shared().setState(Application::State::active);
    advanceTo(time.now() + 4);
    ASSERT_TRUE(waitForUploads(1));
    EXPECT_EQ(marketplaces(collector.uploads()[0]), names(0, 2));
}

TEST_F(AnalyticsEventBufferTest, AnEventAddedDuringAnUploadSurvivesItAndNoSecondUploadStarts) {
    auto gate = std::make_shared<Gate>();
    // The handler holds its own reference to the gate, so the gate stays alive for as long as the
    // collector can call the handler.
    collector.answer([gate](const FakeServer::RecordedRequest&) {
        gate->wait();
        return FakeServer::Answer{.status = 200, .body = "{}"};
    });
    startBuffer();
    log(0, 5);
    advanceTo(start + 5);
    // Asks the collector directly, because the request has arrived there while its answer is still
    // held back.
    ASSERT_TRUE(collector.waitForUploads(1, realTimeout));

    // While the answer is held back: a new event, a return to the foreground (which restarts
    // the stopped timer and asks for a flush 4 s later) and several ticks.
    log(5, 6);
    Application::shared().setState(Application::State::background);
    Application::shared().setState(Application::State::active);
    // 35 s cover the flush due 4 s after the return and two ticks of 15 s. Each finds an upload
    // running and must not start another.
    advanceTo(time.now() + 35);
    EXPECT_TRUE(buffer->isUploading());
    EXPECT_EQ(collector.uploads().size(), 1u);

    gate->open();
    ASSERT_TRUE(waitForUploads(1));
    EXPECT_EQ(pending(), names(5, 6));

    // Only the timer started by the answer runs: the next flush is 15 s after it.
    const double answered = time.now();
    advanceTo(answered + 14.99);
    expectUploads(1);
    advanceTo(answered + 15);
    ASSERT_TRUE(waitForUploads(2));
    EXPECT_EQ(marketplaces(collector.uploads()[1]), names(5, 6));
}

// The records have to travel through the file: the first buffer is gone and the shared stores are
// restarted before the second one reads them. Its first flush again comes 5 s after its own start.
TEST_F(AnalyticsEventBufferTest, ANewBufferOverTheSameFileUploadsWhatWasPending) {
    startBuffer();
    log(0, 3);
    std::vector<std::string> before = pending();
    settle();
    buffer.reset();
    TemporaryStores::restart(); // as a new process would

    startBuffer();
    EXPECT_EQ(pending(), before);
    advanceTo(start + 5);
    ASSERT_TRUE(waitForUploads(1));
    EXPECT_EQ(marketplaces(collector.uploads()[0]), names(0, 3));
    EXPECT_TRUE(pending().empty());
}

// Records are stored under their identifier, so two equal events need different ones. With a
// shared identifier the second would overwrite the first and one upload record would be missing.
TEST_F(AnalyticsEventBufferTest, TwoEventsAlikeAreBothStoredAndSent) {
    startBuffer();
    log(0, 1);
    log(0, 1);
    advanceTo(start + 5);
    ASSERT_TRUE(waitForUploads(1));
    auto ids = insertIds(collector.uploads()[0]);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
}

/// Counts the saves of one file: each save renames a new file over it.
class FileSaves {
public:
    // The watch is on the directory, since a rename puts a new file in place and a watch on the
    // old one would miss it. IN_NONBLOCK lets the read in take() fail on an empty queue instead of
    // waiting for the next event.
    explicit FileSaves(const std::filesystem::path& file)
        : name_(file.filename().string()), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        // With the moves away from each temporary file in between, no two events in the queue
        // are alike, so the kernel merges none of the saves.
        EXPECT_GE(::inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVED_FROM | IN_MOVED_TO),
                  0);
    }
    ~FileSaves() { ::close(fd_); }
    // A copy would close the same descriptor twice.
    FileSaves(const FileSaves&) = delete;
    FileSaves& operator=(const FileSaves&) = delete;

    /// Saves since the last call; the kernel has queued every rename that has returned.
    int take() {
        int saves = 0;
        // The bytes are read in place as inotify_event, so the buffer needs that type's alignment.
        alignas(inotify_event) char events[16384];
        ssize_t length;
        while ((length = ::read(fd_, events, sizeof events)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && name_ == event->name)
                    ++saves;
                // Entries vary in length: a fixed header, then len bytes of name including its
                // padding. Stepping by the header alone would land inside the name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return saves;
    }

private:
    std::string name_;
    int fd_;
};

// 1001 records are over the limit of 1000, so half of them, 500 in whole numbers, go first. The
// 501 left and the new event make 502.
TEST_F(AnalyticsEventBufferTest, AFullBufferDropsHalfBeforeStoringTheNextEvent) {
    writePending(1001);
    const auto file = stores.storeFile(fileName);

    startBuffer();
    FileSaves saves(file);
    log(0, 1);
    EXPECT_EQ(saves.take(), 1); // the trim and the new record together
    auto left = pending();
    EXPECT_EQ(left.size(), 502u);
    EXPECT_EQ(std::count(left.begin(), left.end(), "M-0"), 1);
}

TEST_F(AnalyticsEventBufferTest, AddsWaitingTogetherAreSavedOnceAndEveryEventIsKeptInOrder) {
    startBuffer();
    settle(); // the store is open and its empty file written
    const auto file = stores.storeFile(fileName);
    FileSaves saves(file);

    // With the queue held, all fifty adds gather before the first one runs. Without the gate some
    // could be saved on their own and the count of one would not hold.
    auto gate = holdQueue();
    burst(0, 50);
    gate->open();
    settle();
    EXPECT_EQ(saves.take(), 1);

    // What the file holds, not what the shared store remembers.
    auto bytes = platform::FileManager::contents(file);
    ASSERT_TRUE(bytes);
    auto stored = platform::KeyedArchive::unarchive(*bytes, FileStorage::storageKey);
    ASSERT_TRUE(stored);
    std::vector<ConcreteEvent> records;
    for (const auto& [key, data] : *stored) {
        auto entry = platform::json::parse(std::string(data.begin(), data.end()));
        ASSERT_TRUE(entry);
        auto record = ConcreteEvent::decode((*entry)["value"]);
        ASSERT_TRUE(record) << key;
        EXPECT_EQ(record->identifier, key);
        records.push_back(std::move(*record));
    }
    // The archive is keyed by identifier, which says nothing about arrival, so the order is
    // rebuilt from the creation dates. They must all differ, because std::sort does not keep the
    // order of equal elements.
    std::sort(records.begin(), records.end(),
              [](const auto& a, const auto& b) { return a.creationDate < b.creationDate; });
    std::vector<std::string> order;
    for (const auto& record : records)
        order.push_back(*record.parameters.at("Marketplace Id").stringValue());
    EXPECT_EQ(order, names(0, 50));
}

TEST_F(AnalyticsEventBufferTest, AnEventAddedBeforeAFlushIsInThatFlush) {
    startBuffer();
    auto gate = holdQueue();
    burst(0, 3);
    // The clock reaches the flush time while the queue is still held, so adds and flush wait
    // together and run in the order they were queued.
    advanceTo(start + 5); // the first flush queues behind the adds
    gate->open();
    ASSERT_TRUE(waitForUploads(1));
    EXPECT_EQ(marketplaces(collector.uploads()[0]), names(0, 3));
}

struct Trim {
    std::string label;
    int written;           // pending in the file before the buffer starts
    std::size_t delivered; // taken out by an upload before the adds
    int added;             // added together
    // Records expected in the file once the queue has run.
    std::size_t left;

    friend void PrintTo(const Trim& trim, std::ostream* out) { *out << trim.label; }
};

class TrimmingBuffer : public AnalyticsBufferFixture, public ::testing::WithParamInterface<Trim> {};

// Uploads must lower the count that the limit is checked against. With 1000 written and 5
// delivered, 995 remain; the sixth add finds exactly 1000, which is not over the limit, and makes
// 1001. A count that missed the upload would trim here.
TEST_P(TrimmingBuffer, CountsWhatUploadsRemovedAndWhatWasAddedTogether) {
    const Trim& c = GetParam();
    writePending(c.written);
    startBuffer();
    if (c.delivered > 0) {
        advanceTo(start + 5);
        ASSERT_TRUE(waitForUploads(1));
        ASSERT_EQ(pending().size(), static_cast<std::size_t>(c.written) - c.delivered);
    }

    auto gate = holdQueue();
    burst(0, c.added);
    gate->open();
    EXPECT_EQ(pending().size(), c.left);
}

// 1001 over the limit: half dropped before the first add. 1000 at the limit: the second add
// finds 1001 and drops half, after the first is in the file. After an upload of 5: no trim.
INSTANTIATE_TEST_SUITE_P(AnalyticsEventBufferTest, TrimmingBuffer,
                         ::testing::Values(Trim{"overTheLimit", 1001, 0, 3, 504},
                                           Trim{"atTheLimit", 1000, 0, 2, 502},
                                           Trim{"afterAnUpload", 1000, 5, 6, 1001}),
                         [](const auto& info) { return info.param.label; });

TEST_F(AnalyticsEventBufferTest, AddsFromManyThreadsWhileFlushesRunAreAllKept) {
    // No batch leaves the file, so the final count does not depend on how many flushes ran. The
    // 400 events also stay below the limit of 1000, so no trim can remove any.
    collector.answer(FakeServer::Answer{.status = 500, .body = "{}"}); // every batch stays
    startBuffer();
    constexpr int threads = 4;
    constexpr int each = 100;
    std::atomic<int> finished{0};
    std::vector<std::thread> adders;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        adders.emplace_back([&, t] {
            for (int i = 0; i < each; ++i)
                buffer->addEvent(SDKInitializedAnalyticsEvent(fmt::format("t{}-{}", t, i)));
            ++finished;
        });
    }
    // Moves the clock while the adders are still running, so that flushes fall between their adds.
    while (finished.load() < threads)
        advanceTo(time.now() + 5);
    for (auto& adder : adders)
        adder.join();

    EXPECT_EQ(pending().size(), std::size_t{threads * each});
}

} // namespace
} // namespace tessaline::testing
