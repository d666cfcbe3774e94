#include "analytics/AnalyticsEventBuffer.hpp"

#include "analytics/AnalyticsEventRequest.hpp"
#include "analytics/AsyncIfForeground.hpp"
#include "analytics/BatchFate.hpp"
#include "analytics/ConcreteEvent.hpp"
#include "foundation/identifiers/SessionIdentifier.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "foundation/logger/Log.hpp"
#include "foundation/persistence/FileStorage.hpp"

#include <tessaline/DeviceInfo.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <utility>

namespace tessaline {

namespace {

std::string queueLabel() {
    // One draw from the system's entropy per process; every label after that is a step of
    // splitmix64, which keeps them distinct and costs a few instructions.
    static std::atomic<std::uint64_t> state = [] {
        std::random_device random;
        return (std::uint64_t(random()) << 32) ^ random();
    }();
    constexpr std::uint64_t step = 0x9E3779B97F4A7C15u;
    std::uint64_t z = state.fetch_add(step, std::memory_order_relaxed) + step;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    const auto suffix = static_cast<std::uint32_t>(z >> 32);
    return fmt::format("com.tessaline.Carvolen.AnalyticsEventsBuffer-{:08x}", suffix);
}

std::optional<std::string> storedUserIdentifier() {
    // Stored as an optional text: a stored null is no identifier, not a damaged entry.
    auto stored = UserIdentifier::shared().persistence().get<std::optional<std::string>>(
        Persistence::userIdentifier);
    return stored ? *stored : std::nullopt;
}

} // namespace

std::shared_ptr<AnalyticsEventBuffer>
AnalyticsEventBuffer::create(std::shared_ptr<HTTPClient> client, std::string_view path) {
    auto buffer = std::make_shared<AnalyticsEventBuffer>(Token{}, std::move(client));
    std::weak_ptr<AnalyticsEventBuffer> weak = buffer;
    // The file is chosen here, with the documents directory of this moment, and read on the
    // queue; as its first task it runs before every other use of the store.
    buffer->serialQueue_->async([weak, file = FileStorage::pathFor(path)] {
        if (auto self = weak.lock())
            self->persistence_.emplace(FileStorage::openAt(file));
    });
    buffer->startFlushTimer();
    asyncIfForeground(buffer->serialQueue_, 5.0, [weak] {
        if (auto self = weak.lock())
            self->flush();
    });
    return buffer;
}

AnalyticsEventBuffer::AnalyticsEventBuffer(Token, std::shared_ptr<HTTPClient> client)
    : client_(std::move(client)),
      serialQueue_(std::make_shared<platform::DispatchQueue>(queueLabel())) {}

AnalyticsEventBuffer::~AnalyticsEventBuffer() {
    if (flushTimer_)
        flushTimer_->invalidate();
}

void AnalyticsEventBuffer::addEvent(const AnalyticsEvent& event) {
    auto copy = event.clone();
    std::lock_guard lock(inboxMutex_);
    inbox_.push_back(std::move(copy));
    // Queued under the lock: an add that finds a drain queued returns only once that drain
    // is in the queue, ahead of anything its caller queues next.
    if (!std::exchange(drainQueued_, true)) {
        serialQueue_->async([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->drain();
        });
    }
}

void AnalyticsEventBuffer::drain() {
    std::vector<std::shared_ptr<const AnalyticsEvent>> events;
    {
        // Together: an add after the swap queues a drain of its own.
        std::lock_guard lock(inboxMutex_);
        events.swap(inbox_);
        drainQueued_ = false;
    }
    Batch batch;
    batch.reserve(events.size());
    std::vector<std::string> dropped;
    for (const auto& event : events) {
        if (pendingKeys().size() > bufferMaxSize_)
            trim(dropped);
        // Formatted and dated here, on the queue, in the order of the adds.
        ConcreteEvent record(*event);
        pendingKeys_->insert(record.identifier);
        std::string key = record.identifier;
        batch.emplace_back(std::move(key), std::move(record));
    }
    if (!dropped.empty()) {
        // A record made by this drain and trimmed already is never written.
        std::unordered_set<std::string_view> gone(dropped.begin(), dropped.end());
        std::erase_if(batch, [&](const auto& entry) { return gone.contains(entry.first); });
    }
    if (!batch.empty() || !dropped.empty())
        persistence_->writeAll<ConcreteEvent>(batch, StorageExpiry::never(), dropped);
}

std::set<std::string>& AnalyticsEventBuffer::pendingKeys() {
    if (!pendingKeys_) {
        // Reading them all also clears the entries that no longer read as records.
        pendingKeys_.emplace();
        for (auto& entry : persistence_->all<ConcreteEvent>())
            pendingKeys_->emplace_hint(pendingKeys_->end(), entry.first);
    }
    return *pendingKeys_;
}

void AnalyticsEventBuffer::trim(std::vector<std::string>& dropped) {
    // In the key order of the store with this drain's records in it (a set orders as the store
    // does), not by date; they leave with the drain's one save.
    auto& pending = *pendingKeys_;
    auto end = pending.begin();
    for (std::size_t n = 0; end != pending.end() && n < bufferMaxSize_ / 2; ++end, ++n)
        dropped.push_back(*end);
    pending.erase(pending.begin(), end);
}

void AnalyticsEventBuffer::flush() {
    // The answer of the upload in flight starts the next timer; a second batch now would carry
    // the same records again.
    if (isUploading())
        return;
    if (flushTimer_)
        flushTimer_->stop();

    auto pending = persistence_->all<ConcreteEvent>();
    // Whatever changed the file behind the cached keys, they agree with it again from here.
    pendingKeys_.emplace();
    for (const auto& entry : pending)
        pendingKeys_->emplace_hint(pendingKeys_->end(), entry.first);
    Batch batch(std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
    std::stable_sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) {
        return a.second.creationDate < b.second.creationDate;
    });
    if (batch.size() > maxNumberOfEventsToSend_)
        batch.erase(batch.begin() + static_cast<std::ptrdiff_t>(maxNumberOfEventsToSend_),
                    batch.end());
    if (batch.empty()) {
        startFlushTimer();
        return;
    }

    const std::int64_t session = SessionIdentifier::shared().sessionIdentifier();
    auto user = storedUserIdentifier();
    auto device = DeviceInfo::analyticsDeviceInfo();
    auto request = std::make_shared<const AnalyticsEventRequest>(session, user, device,
                                                                 platform::Date::now(), batch);
    std::vector<std::string> keys;
    keys.reserve(batch.size());
    for (const auto& entry : batch)
        keys.push_back(entry.first);

    uploading_.store(true, std::memory_order_release);
    client_->sendRaw(request, [weak = weak_from_this(),
                               queue = std::weak_ptr<platform::DispatchQueue>(serialQueue_),
                               keys = std::move(keys)](HTTPResult<HTTPRawResponse> result) mutable {
        const auto* response = result.response();
        const std::optional<int> status =
            response ? std::optional<int>(response->statusCode) : result.failureStatusCode();
        const BatchFate fate = batchFate(status, response != nullptr);
        if (auto target = queue.lock()) {
            target->async([weak = std::move(weak), keys = std::move(keys), fate, status] {
                if (auto self = weak.lock())
                    self->finishUpload(keys, fate, status.value_or(0));
            });
        }
    });
}

void AnalyticsEventBuffer::finishUpload(const std::vector<std::string>& keys, BatchFate fate,
                                        int status) {
    if (fate != BatchFate::keep) {
        persistence_->clear(keys);
        if (pendingKeys_) {
            for (const auto& key : keys)
                pendingKeys_->erase(key);
        }
    }
    if (fate == BatchFate::drop) {
        // Count and status only: the records and the answer's body stay out of the log.
        std::string line =
            fmt::format("Analytics: the collector refused {} {} with status {}; {} dropped",
                        keys.size(), keys.size() == 1 ? "record" : "records", status,
                        keys.size() == 1 ? "it was" : "they were");
        logFromAnyThread(LogLevel::warning, std::move(line));
    }
    startFlushTimer();
    uploading_.store(false, std::memory_order_release);
}

void AnalyticsEventBuffer::startFlushTimer() {
    // Only one timer per buffer: the one replaced must not go on ticking.
    if (flushTimer_)
        flushTimer_->invalidate();
    flushTimer_ = FlushTimer::create(intervalToFlush_, [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->upload();
    });
}

void AnalyticsEventBuffer::upload() {
    serialQueue_->async([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->flush();
    });
}

} // namespace tessaline
