/*
 * Supplies spacings, some constant and some dependent on the screen. The dependent ones go through
 * bySizeClass, which takes the row from the spacing and the column from Device::size, then keeps
 * the result. One mutex guards the kept values for reads and resets alike.
 */
#include "ui/style/Margin.hpp"

#include "ui/style/Device.hpp"

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>

namespace tessaline {

namespace {

// One row per spacing that depends on the size class, in the order of Device::Size.
using Row = std::array<double, 4>;
// These values index both the table rows and the kept values, so their order must match the rows.
enum Kept : std::size_t {
    horizontal,
    fullVerticalNormal,
    fullVerticalLarge,
    fullVerticalVeryLarge
};
constexpr std::array<Row, 4> rows = {{
    {16, 16, 24, 32},
    {8, 8, 16, 24},
    {16, 16, 24, 32},
    {24, 24, 32, 40},
}};

struct KeptMargins {
    std::mutex mutex;
    std::array<std::optional<double>, rows.size()> values;
};

KeptMargins& kept() {
    static KeptMargins instance;
    return instance;
}

double bySizeClass(Kept which) {
    auto& k = kept();
    std::lock_guard lock(k.mutex);
    auto& value = k.values[which];
    // Each spacing fills its own slot. On a plus screen, column 3, fullVerticalLarge reads 32 and
    // stays 32 until a reset.
    if (!value)
        value = rows[which][static_cast<std::size_t>(Device::size())];
    return *value;
}

} // namespace

double Margin::horizontal() {
    // The qualifier is needed, since plain horizontal names this member function here.
    return bySizeClass(Kept::horizontal);
}

double Margin::verticalSmall() {
    return 8;
}

double Margin::FullScreen::verticalNormal() {
    return bySizeClass(Kept::fullVerticalNormal);
}

double Margin::FullScreen::verticalLarge() {
    return bySizeClass(Kept::fullVerticalLarge);
}

double Margin::FullScreen::verticalVeryLarge() {
    return bySizeClass(Kept::fullVerticalVeryLarge);
}

double Margin::FullScreen::navSize() {
    return 64;
}

double Margin::Reduced::verticalNormal() {
    return 16;
}

double Margin::Reduced::verticalLarge() {
    return 24;
}

double Margin::Reduced::verticalVeryLarge() {
    return 32;
}

void Margin::resetForTesting() {
    auto& k = kept();
    std::lock_guard lock(k.mutex);
    k.values = {};
}

} // namespace tessaline
