#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tessaline::testing {

/// Sets an environment variable (or unsets it, for a null value) for one test and puts the old
/// value back. Only for tests that start no threads: nothing else may read the environment meanwhile.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace tessaline::testing
