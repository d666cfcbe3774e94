#pragma once

#include <memory>

namespace tessaline {
struct Settings;
}

namespace tessaline::testing {

/// Puts settings in force for as long as it lives; on destruction the settings that were in
/// force before come back (overrides nest).
class [[nodiscard]] SettingsOverride {
public:
    explicit SettingsOverride(const Settings& settings);
    ~SettingsOverride();

    SettingsOverride(const SettingsOverride&) = delete;
    SettingsOverride& operator=(const SettingsOverride&) = delete;

private:
    struct Previous;
    std::unique_ptr<Previous> previous_;
};

/// `auto restore = overrideSettings(settings);`
[[nodiscard]] inline SettingsOverride overrideSettings(const Settings& settings) {
    return SettingsOverride(settings);
}

} // namespace tessaline::testing
