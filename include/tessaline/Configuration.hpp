#pragma once

#include <tessaline/Export.hpp>

#include <optional>
#include <string>

#include <tessaline/platform/URL.hpp>

namespace tessaline {

/// What the host chooses at start: the payment server to talk to.
struct TESSALINE_EXPORT Configuration {
    /// The payment server: one chosen by the host, the sandbox or production.
    class Environment {
    public:
        enum class Kind { custom, sandbox, production };

        static Environment custom(platform::URL url) {
            return Environment(Kind::custom, std::move(url));
        }
        static Environment sandbox() { return Environment(Kind::sandbox, std::nullopt); }
        static Environment production() { return Environment(Kind::production, std::nullopt); }

        Kind kind() const { return kind_; }
        /// The host's address; present for `custom` only.
        const std::optional<platform::URL>& url() const { return url_; }
        /// "sandbox", "production", or "custom(<address>)", the address without its user info
        /// and with its query's values hidden, as a log may show it.
        std::string description() const;

    private:
        Environment(Kind kind, std::optional<platform::URL> url)
            : kind_(kind), url_(std::move(url)) {}
        Kind kind_;
        std::optional<platform::URL> url_;
    };

    explicit Configuration(Environment chosen) : environment(std::move(chosen)) {}
    /// Production.
    static Configuration defaultConfiguration() { return Configuration(Environment::production()); }

    Environment environment;
};

} // namespace tessaline
