/*
 * Replaces the settings override for the object's lifetime and then puts back the one found at
 * construction, so nested overrides must end in reverse order.
 */
#include "tessaline/testing/SettingsOverride.hpp"

#include "foundation/settings/Settings.hpp"

#include <optional>

namespace tessaline::testing {

struct SettingsOverride::Previous {
    std::optional<Settings> settings;
};

SettingsOverride::SettingsOverride(const Settings& settings)
    : previous_(std::make_unique<Previous>(Previous{Settings::overrideForTesting()})) {
    Settings::setOverrideForTesting(settings);
}

SettingsOverride::~SettingsOverride() {
    Settings::setOverrideForTesting(std::move(previous_->settings));
}

} // namespace tessaline::testing
