#pragma once

#include <tessaline/Error.hpp>
#include <tessaline/Offer.hpp>

#include <tessaline/platform/Json.hpp>

#include <expected>

/// An offer reads the required text under "offer".
template <> struct tessaline::platform::json::Decoding<tessaline::Offer> {
    static std::expected<tessaline::Offer, tessaline::ErrorPtr> decode(const Json& json);
};
