#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <unordered_map>
#include <utility>

namespace tessaline {

/// A copy of `lhs` with every entry of `rhs` written into it in turn: on a shared key the
/// right-hand value wins. Neither operand changes.
template <class Map> Map merging(Map lhs, const Map& rhs) {
    for (const auto& [key, value] : rhs) {
        if (auto it = lhs.find(key); it != lhs.end())
            it->second = value;
        else
            lhs.emplace(key, typename Map::mapped_type(value));
    }
    return lhs;
}

template <class K, class V, class C, class A>
std::map<K, V, C, A> operator+(std::map<K, V, C, A> lhs, const std::map<K, V, C, A>& rhs) {
    return merging(std::move(lhs), rhs);
}

template <class K, class V, class H, class E, class A>
std::unordered_map<K, V, H, E, A> operator+(std::unordered_map<K, V, H, E, A> lhs,
                                            const std::unordered_map<K, V, H, E, A>& rhs) {
    return merging(std::move(lhs), rhs);
}

template <class K, class V, class C, class A>
nlohmann::ordered_map<K, V, C, A> operator+(nlohmann::ordered_map<K, V, C, A> lhs,
                                            const nlohmann::ordered_map<K, V, C, A>& rhs) {
    return merging(std::move(lhs), rhs);
}

} // namespace tessaline
