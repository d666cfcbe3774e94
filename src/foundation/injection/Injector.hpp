#pragma once

#include <tessaline/Error.hpp>

#include <any>
#include <cstddef>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace tessaline {

/// The per-payment container of shared dependencies. A value is found only under the exact type
/// it was registered under, never under a base or derived type. Main thread only.
class Injector {
public:
    virtual ~Injector() = default;

    /// Stores `value` under T (the type named in the call, not the value's dynamic type),
    /// replacing what was stored under T.
    template <class T> void registerValue(T value) {
        registerAny(std::type_index(typeid(T)), std::any(std::move(value)));
    }

    /// The value stored under T; none when nothing is.
    template <class T> std::optional<T> resolve() const {
        std::any stored = resolveAny(std::type_index(typeid(T)));
        if (const T* value = std::any_cast<T>(&stored))
            return *value;
        return std::nullopt;
    }

protected:
    virtual void registerAny(std::type_index type, std::any value) = 0;
    /// The value stored under `type`, or an empty std::any.
    virtual std::any resolveAny(std::type_index type) const = 0;
};

class DependencyInjector : public Injector {
protected:
    void registerAny(std::type_index type, std::any value) override;
    std::any resolveAny(std::type_index type) const override;

private:
    std::unordered_map<std::type_index, std::any> dependencies_;
};

/// Raised by the injector's users when a dependency they need was never registered.
class InjectionError final : public Error {
public:
    enum class Kind { dependencyNotRegistered };

    explicit InjectionError(Kind kind = Kind::dependencyNotRegistered) : kind_(kind) {}
    static ErrorPtr dependencyNotRegistered();

    Kind kind() const { return kind_; }
    std::string description() const override;

    /// All values are equal and hash alike.
    friend bool operator==(const InjectionError&, const InjectionError&) { return true; }

private:
    Kind kind_;
};

} // namespace tessaline

template <> struct std::hash<tessaline::InjectionError> {
    std::size_t operator()(const tessaline::InjectionError&) const noexcept { return 0; }
};
