#pragma once

// What the widget decoding tests share: a widget kind's name and a readable name for each row
// of a table.

#include <gtest/gtest.h>

#include "sdk/payment_view/ZembrioPayWidget.hpp"

#include <cctype>
#include <string>

namespace tessaline::widgettest {

inline std::string kindName(ZembrioPayWidgetType type) {
    switch (type) {
    case ZembrioPayWidgetType::card:
        return "card";
    case ZembrioPayWidgetType::generic:
        return "generic";
    case ZembrioPayWidgetType::installment:
        return "installment";
    case ZembrioPayWidgetType::button:
        return "button";
    }
    return "?";
}

/// The row's `name` with every character that a test name cannot hold turned into "_".
template <class Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace tessaline::widgettest
