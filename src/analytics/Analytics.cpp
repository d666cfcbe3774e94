#include "analytics/Analytics.hpp"

#include "analytics/ProxyProvider.hpp"

#include <vector>

namespace tessaline {

namespace {
std::vector<std::shared_ptr<AnalyticsProvider>>& providers() {
    // Never destroyed: worker threads may still reach it while the process exits.
    static auto* const list = new std::vector<std::shared_ptr<AnalyticsProvider>>();
    return *list;
}
} // namespace

void Analytics::log(const AnalyticsEvent& event) {
    // By index: a provider may register another while it logs.
    auto& list = providers();
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->log(event);
}

void Analytics::registerProvider(std::shared_ptr<AnalyticsProvider> provider) {
    if (provider)
        providers().push_back(std::move(provider));
}

void Analytics::resetForTesting() {
    // What the buffers were given is written before the stores and the clock go away.
    for (const auto& provider : providers())
        if (const auto* proxy = dynamic_cast<const ProxyProvider*>(provider.get()))
            proxy->buffer()->serialQueue().sync([] {});
    providers().clear();
}

} // namespace tessaline
