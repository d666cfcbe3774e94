#pragma once

#include <tessaline/platform/Export.hpp>

#include <string>

namespace tessaline::platform::ui {

/// This machine, as the system describes it (uname).
class TESSALINE_PLATFORM_EXPORT Device {
public:
    static const Device& current();

    /// The host name.
    const std::string& name() const { return name_; }
    /// The hardware name ("x86_64").
    const std::string& model() const { return model_; }
    /// The system's name ("Linux").
    const std::string& systemName() const { return systemName_; }
    /// The system's release ("6.1.0").
    const std::string& systemVersion() const { return systemVersion_; }

private:
    Device();
    std::string name_;
    std::string model_;
    std::string systemName_;
    std::string systemVersion_;
};

} // namespace tessaline::platform::ui
