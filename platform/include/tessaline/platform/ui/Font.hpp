#pragma once

#include <tessaline/platform/Export.hpp>

#include <string>

namespace tessaline::platform::ui {

/// The system font at a size and weight; the only font family the kit uses.
class TESSALINE_PLATFORM_EXPORT Font {
public:
    enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

    static Font systemFont(double size, Weight weight = Weight::regular) {
        return Font(size, weight);
    }
    static Font boldSystemFont(double size) { return Font(size, Weight::bold); }

    double size() const { return size_; }
    Weight weight() const { return weight_; }

    bool operator==(const Font&) const = default;

    /// "semibold 15"; for dumps and test messages.
    std::string description() const;

private:
    Font(double size, Weight weight) : size_(size), weight_(weight) {}

    double size_;
    Weight weight_;
};

TESSALINE_PLATFORM_EXPORT std::string toString(Font::Weight weight);

} // namespace tessaline::platform::ui
