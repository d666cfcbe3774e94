#pragma once

#include "analytics/AnalyticsEvent.hpp"
#include "analytics/BatchFate.hpp"
#include "analytics/ConcreteEvent.hpp"
#include "analytics/FlushTimer.hpp"
#include "foundation/networking/HTTPClient.hpp"
#include "foundation/persistence/Persistence.hpp"

#include <tessaline/platform/dispatch/DispatchQueue.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline {

/// Keeps every logged event in its file until the collector has accepted it, and uploads the
/// pending events in batches, oldest first, on a timer that runs only in the foreground.
///
/// All reading and writing of the file, the trimming and the uploads run on the buffer's own
/// serial queue; `addEvent` only queues. Events waiting on the queue together are stored with one
/// save, before anything queued after them runs. One upload at most is in flight: a flush while
/// one is does nothing. The collector's answer decides the batch (`batchFate`): delivered and
/// dropped batches leave the file, a dropped one with a warning on the kit's log; any other batch
/// stays for a later flush.
class AnalyticsEventBuffer : public std::enable_shared_from_this<AnalyticsEventBuffer> {
public:
    /// Opens the file store `path` (as the queue's first task), starts the flush timer and
    /// queues the first flush 5 seconds from now (dropped if the application is then in the
    /// background).
    static std::shared_ptr<AnalyticsEventBuffer> create(std::shared_ptr<HTTPClient> client,
                                                        std::string_view path);
    /// Stops the flush timer. Pending events stay in the file for the next buffer.
    ~AnalyticsEventBuffer();

    AnalyticsEventBuffer(const AnalyticsEventBuffer&) = delete;
    AnalyticsEventBuffer& operator=(const AnalyticsEventBuffer&) = delete;

    /// Seconds between the end of one upload and the next flush.
    double intervalToFlush() const { return intervalToFlush_; }
    /// Most records in one upload.
    std::size_t maxNumberOfEventsToSend() const { return maxNumberOfEventsToSend_; }
    /// Most pending records before half of them are dropped.
    std::size_t bufferMaxSize() const { return bufferMaxSize_; }

    /// Queues the event for storing and returns at once. Safe from any thread. Once the queue
    /// has run what was queued after this call (`serialQueue().sync`), the event is stored.
    void addEvent(const AnalyticsEvent& event);

    /// The queue every store access runs on; tests wait for it with `sync`.
    platform::DispatchQueue& serialQueue() const { return *serialQueue_; }
    /// Whether an upload has been sent and its answer not yet handled.
    bool isUploading() const { return uploading_.load(std::memory_order_acquire); }

private:
    struct Token {};

public:
    AnalyticsEventBuffer(Token, std::shared_ptr<HTTPClient> client);

private:
    using Batch = std::vector<std::pair<std::string, ConcreteEvent>>;

    // On the serial queue.
    void drain();
    std::set<std::string>& pendingKeys();
    void trim(std::vector<std::string>& dropped);
    void flush();
    void finishUpload(const std::vector<std::string>& keys, BatchFate fate, int status);
    void startFlushTimer();

    // Any thread: queues a flush.
    void upload();

    const double intervalToFlush_ = 15.0;
    const std::size_t maxNumberOfEventsToSend_ = 5;
    const std::size_t bufferMaxSize_ = 1000;
    // Set by the queue's first task; used on the queue only.
    std::optional<Persistence> persistence_;
    // The keys of the pending records, kept beside the store so that an add need not read it
    // whole to count them; made from the store on first use and again on every flush.
    std::optional<std::set<std::string>> pendingKeys_;
    std::shared_ptr<HTTPClient> client_;
    std::shared_ptr<platform::DispatchQueue> serialQueue_;
    std::shared_ptr<FlushTimer> flushTimer_;
    std::atomic<bool> uploading_{false};

    // Any thread: the events added and not yet taken by a drain, and whether that drain is
    // already queued.
    std::mutex inboxMutex_;
    std::vector<std::shared_ptr<const AnalyticsEvent>> inbox_;
    bool drainQueued_ = false;
};

} // namespace tessaline
