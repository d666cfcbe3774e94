/*
 * Turns a contact into JSON with just the fields that are set. A set but empty text is still
 * written; with no field set the result is nullopt, not an empty object.
 */
#include <tessaline/Contact.hpp>

namespace tessaline {

std::optional<platform::Json> Contact::encode() const {
    if (!name && !email && !cpf && !phoneNumber)
        return std::nullopt;
    auto object = platform::Json::object();
    const auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value)
            object[key] = *value;
    };
    put("name", name);
    put("email", email);
    put("cpf", cpf);
    put("phoneNumber", phoneNumber);
    return object;
}

} // namespace tessaline
