#include "sdk/ZembrioPayCore.hpp"

#include <platform/Process.hpp>

#include "core/logger/Log.hpp"

namespace tessaline {

ZembrioPayCore::ZembrioPayCore(std::string marketplaceId, Configuration configuration)
    : marketplaceId_(std::move(marketplaceId)), configuration_(std::move(configuration)) {
    kitLog().info("Starting with Marketplace ID: " + marketplaceId_ +
                  " - Environment: " + configuration_.environment.description());
}

void ZembrioPayCore::abort() {
    kitLog().error("Method called before SDK was prepared. Please make sure you call all needed "
                   "methods before accessing this method.");
    platform::fatal();
}

void ZembrioPayCore::warning() {
    kitLog().warning("Method called before SDK was initialized. Please make sure you call "
                     "`start(marketplaceId)` before accessing this method.");
}

} // namespace tessaline
