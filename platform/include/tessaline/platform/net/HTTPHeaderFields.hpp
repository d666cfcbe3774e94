#pragma once

#include <tessaline/platform/Export.hpp>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline::platform::net {

/// Orders header names without regard to ASCII case, so "content-type" and "Content-Type" are
/// one field.
struct TESSALINE_PLATFORM_EXPORT CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

/// HTTP header fields by name; a lookup ignores the case of the name.
///
/// The fields sit in one vector sorted by `CaseInsensitiveLess`, so they iterate in that order
/// (the order a session sends them in) and a request's few fields cost one allocation. The
/// interface is the part of `std::map` the code uses, with the map's meaning: `emplace` keeps an
/// existing field, `insert_or_assign` replaces its value and keeps the spelling of its name.
/// A field's name must not be changed through an iterator.
class TESSALINE_PLATFORM_EXPORT HTTPHeaderFields {
public:
    using key_type = std::string;
    using mapped_type = std::string;
    using value_type = std::pair<std::string, std::string>;
    using size_type = std::size_t;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    /// Room taken at the first field, enough for a request of the kit.
    static constexpr size_type initialCapacity = 8;

    HTTPHeaderFields() = default;
    /// Of names equal but for case, the first is kept, as a map does.
    HTTPHeaderFields(std::initializer_list<value_type> fields);

    iterator begin() { return fields_.begin(); }
    iterator end() { return fields_.end(); }
    const_iterator begin() const { return fields_.begin(); }
    const_iterator end() const { return fields_.end(); }
    const_iterator cbegin() const { return fields_.cbegin(); }
    const_iterator cend() const { return fields_.cend(); }

    size_type size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    void reserve(size_type count) { fields_.reserve(count); }
    void clear() { fields_.clear(); }

    iterator find(std::string_view name);
    const_iterator find(std::string_view name) const;
    size_type count(std::string_view name) const { return contains(name) ? 1 : 0; }
    bool contains(std::string_view name) const { return find(name) != end(); }
    /// Throws `std::out_of_range` when absent, as a map does.
    std::string& at(std::string_view name);
    const std::string& at(std::string_view name) const;

    /// Adds the field unless one of that name (whatever its case) is there; the flag tells
    /// whether it was added.
    template <class Name, class Value>
    std::pair<iterator, bool> emplace(Name&& name, Value&& value) {
        const std::string_view key(name);
        const auto position = lowerBound(key);
        if (position != fields_.end() && !less(key, position->first))
            return {position, false};
        return {insertAt(position, std::string(std::forward<Name>(name)),
                         std::string(std::forward<Value>(value))),
                true};
    }
    /// Sets the value of the named field, adding it when absent; the flag tells whether it was
    /// added.
    template <class Value>
    std::pair<iterator, bool> insert_or_assign(std::string_view name, Value&& value) {
        const auto position = lowerBound(name);
        if (position != fields_.end() && !less(name, position->first)) {
            position->second = std::forward<Value>(value);
            return {position, false};
        }
        return {insertAt(position, std::string(name), std::string(std::forward<Value>(value))),
                true};
    }

    iterator erase(const_iterator position) { return fields_.erase(position); }
    size_type erase(std::string_view name);

    /// Names compare with their case, as a map's entries do.
    friend bool operator==(const HTTPHeaderFields&, const HTTPHeaderFields&) = default;

private:
    friend void setHeaderValue(HTTPHeaderFields& fields, std::optional<std::string> value,
                               std::string_view name);

    static bool less(std::string_view a, std::string_view b) { return CaseInsensitiveLess{}(a, b); }
    /// The first field not ordered before `name`.
    iterator lowerBound(std::string_view name);
    iterator insertAt(iterator position, std::string name, std::string value);

    std::vector<value_type> fields_;
};

/// The value of the named field, whatever the case of its name; none when absent.
TESSALINE_PLATFORM_EXPORT std::optional<std::string> headerValue(const HTTPHeaderFields& fields,
                                                                 std::string_view name);

/// Sets the named field, replacing a field whose name differs only in case (the new spelling of
/// the name is kept); a none value removes the field. Setting names in their order costs no
/// search.
TESSALINE_PLATFORM_EXPORT void
setHeaderValue(HTTPHeaderFields& fields, std::optional<std::string> value, std::string_view name);

/// Whether the text can travel as a header field's value: it holds no control character other
/// than a horizontal tab. A session refuses a request with any other value, since CR, LF or NUL
/// would end the field early and let the text smuggle in fields of its own.
TESSALINE_PLATFORM_EXPORT bool isValidHeaderValue(std::string_view value);

} // namespace tessaline::platform::net
