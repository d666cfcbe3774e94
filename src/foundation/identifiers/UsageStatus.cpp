/*
 * Keeps one usage record in two stores, so that a record missing from the file can still be found
 * in the keychain. Reads try the file first and then the keychain; writes and removals go to both.
 * Recording a first use or a token reads the current record and then writes a whole new one, with
 * no lock around the steps, so the calls must stay on one thread.
 */
#include "foundation/identifiers/UsageStatus.hpp"

#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/KeychainStorage.hpp"

#include <memory>

namespace tessaline {

using platform::Date;
using platform::Json;

std::expected<Usage, ErrorPtr> Usage::decode(const Json& json) {
    platform::json::KeyedReader in(json);
    Usage usage;
    in.read("firstUsageDate", usage.firstUsageDate);
    in.read("firstAuthReceived", usage.firstAuthReceived);
    in.read("lastAuthUpdateDate", usage.lastAuthUpdateDate);
    return in.finish(std::move(usage));
}

void to_json(Json& json, const Usage& usage) {
    json = Json::object();
    json["firstUsageDate"] = usage.firstUsageDate;
    platform::json::setIfPresent(json, "firstAuthReceived", usage.firstAuthReceived);
    platform::json::setIfPresent(json, "lastAuthUpdateDate", usage.lastAuthUpdateDate);
}

namespace {
std::unique_ptr<UsageStatus>& sharedInstance() {
    static std::unique_ptr<UsageStatus> instance;
    return instance;
}
} // namespace

UsageStatus& UsageStatus::shared() {
    auto& instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<UsageStatus>(Persistence(std::make_shared<KeychainStorage>()),
                                                 Persistence(DefaultStorage::open()));
    return *instance;
}

void UsageStatus::resetForTesting() {
    sharedInstance().reset();
}

std::optional<Usage> UsageStatus::usage() const {
    if (auto usage = defaultPersistence_.get<Usage>(usageKey))
        return usage;
    return keychainPersistence_.get<Usage>(usageKey);
}

// An existing record stays untouched, even one found only in the keychain, which is not copied to
// the file here.
void UsageStatus::recordFirstUse() const {
    if (usage())
        return;
    write(Usage{.firstUsageDate = Date::now()});
}

// Starts from a record dated now throughout, then carries earlier dates over. A record from
// January without token dates, given a token in March, keeps January as its first use and gets
// March for both token dates.
void UsageStatus::recordToken() const {
    Date now = Date::now();
    Usage updated{.firstUsageDate = now, .firstAuthReceived = now, .lastAuthUpdateDate = now};
    if (auto existing = usage()) {
        updated.firstUsageDate = existing->firstUsageDate;
        updated.firstAuthReceived = existing->firstAuthReceived.value_or(now);
    }
    write(updated);
}

void UsageStatus::removeUsage() const {
    keychainPersistence_.clear(usageKey);
    defaultPersistence_.clear(usageKey);
}

void UsageStatus::write(const Usage& usage) const {
    defaultPersistence_.write(usage, usageKey, StorageExpiry::never());
    keychainPersistence_.write(usage, usageKey, StorageExpiry::never());
}

} // namespace tessaline
