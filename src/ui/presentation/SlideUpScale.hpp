#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tessaline {

/// The two heights of the payment sheet.
enum class SlideUpScale { fullScreen, reduced };

std::string_view toString(SlideUpScale scale);

/// The height a screen asks for: always one height, or whatever height is in force.
class PreferredScale {
public:
    enum class Kind { fixed, flexible };

    static constexpr PreferredScale fixed(SlideUpScale scale) {
        return PreferredScale(scale == SlideUpScale::fullScreen ? 0 : 1);
    }
    static constexpr PreferredScale flexible() { return PreferredScale(2); }

    constexpr Kind kind() const { return raw_ == 2 ? Kind::flexible : Kind::fixed; }
    /// The height of a fixed preference; none for a flexible one.
    constexpr std::optional<SlideUpScale> fixedScale() const {
        if (raw_ == 2)
            return std::nullopt;
        return raw_ == 0 ? SlideUpScale::fullScreen : SlideUpScale::reduced;
    }

    constexpr bool operator==(const PreferredScale&) const = default;

private:
    explicit constexpr PreferredScale(std::uint8_t raw) : raw_(raw) {}
    // fixed(fullScreen) 0, fixed(reduced) 1, flexible 2.
    std::uint8_t raw_;
};

/// Who tells which sheet height is wanted.
class ScaleProvider {
public:
    virtual ~ScaleProvider() = default;
    virtual std::optional<SlideUpScale> scale() const = 0;
};

/// Who changes the sheet's height, then runs the completion.
class Scaler {
public:
    virtual ~Scaler() = default;
    virtual void changeScaleIfNeeded(SlideUpScale scale, std::function<void()> completion) = 0;
};

/// A weak link to one object that both tells and changes the sheet's height (the sheet's
/// presentation controller).
class WeakScaler {
public:
    WeakScaler() = default;
    template <class T>
    requires std::derived_from<T, ScaleProvider> && std::derived_from<T, Scaler>
    WeakScaler(const std::shared_ptr<T>& object) : provider_(object), scaler_(object) {}

    std::shared_ptr<ScaleProvider> provider() const { return provider_.lock(); }
    std::shared_ptr<Scaler> scaler() const { return scaler_.lock(); }

private:
    std::weak_ptr<ScaleProvider> provider_;
    std::weak_ptr<Scaler> scaler_;
};

} // namespace tessaline
