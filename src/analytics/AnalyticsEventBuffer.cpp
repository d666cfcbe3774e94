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
#include <cstdint>
#include <random>
#include <utility>

namespace tessaline {

namespace {

std::string queueLabel() {
    std::random_device random;
    std::uint32_t suffix = std::uniform_int_distribution<std::uint32_t>()(random);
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
    auto buffer = std::make_shared<AnalyticsEventBuffer>(Token{}, std::move(client), path);
    buffer->startFlushTimer();
    std::weak_ptr<AnalyticsEventBuffer> weak = buffer;
    asyncIfForeground(buffer->serialQueue_, 5.0, [weak] {
        if (auto self = weak.lock())
            self->flush();
    });
    return buffer;
}

AnalyticsEventBuffer::AnalyticsEventBuffer(Token, std::shared_ptr<HTTPClient> client,
                                           std::string_view path)
    : persistence_(FileStorage::open(path)), client_(std::move(client)),
      serialQueue_(std::make_shared<platform::DispatchQueue>(queueLabel())) {}

AnalyticsEventBuffer::~AnalyticsEventBuffer() {
    if (flushTimer_)
        flushTimer_->invalidate();
}

void AnalyticsEventBuffer::addEvent(const AnalyticsEvent& event) {
    serialQueue_->async([weak = weak_from_this(), event = event.clone()] {
        if (auto self = weak.lock()) {
            self->trimIfFull();
            self->save(*event);
        }
    });
}

void AnalyticsEventBuffer::save(const AnalyticsEvent& event) {
    ConcreteEvent record(event);
    persistence_.write(record, record.identifier, StorageExpiry::never());
}

void AnalyticsEventBuffer::trimIfFull() {
    auto pending = persistence_.all<ConcreteEvent>();
    if (pending.size() <= bufferMaxSize_)
        return;
    // In the store's own order, not by date; one save for all of them.
    std::vector<std::string> keys;
    keys.reserve(bufferMaxSize_ / 2);
    for (const auto& entry : pending) {
        if (keys.size() == bufferMaxSize_ / 2)
            break;
        keys.push_back(entry.first);
    }
    persistence_.clear(keys);
}

void AnalyticsEventBuffer::flush() {
    // The answer of the upload in flight starts the next timer; a second batch now would carry
    // the same records again.
    if (isUploading())
        return;
    if (flushTimer_)
        flushTimer_->stop();

    auto pending = persistence_.all<ConcreteEvent>();
    std::vector<std::pair<std::string, ConcreteEvent>> batch(
        std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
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
    if (fate != BatchFate::keep)
        persistence_.clear(keys);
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
