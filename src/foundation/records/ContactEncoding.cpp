/*
 * Builds a JSON object from the contact fields that are present, or gives no object at all when
 * there are none.
 */
#include "foundation/records/ContactEncoding.hpp"

namespace tessaline {

std::optional<platform::Json> encode(const Contact& contact) {
    if (!contact.name && !contact.email && !contact.cpf && !contact.phoneNumber)
        return std::nullopt;
    auto object = platform::Json::object();
    const auto put = [&](const char* key, const std::optional<std::string>& value) {
        // An absent field leaves its key out instead of writing null; a contact with only an email
        // gives an object with the single key "email".
        if (value)
            object[key] = *value;
    };
    put("name", contact.name);
    put("email", contact.email);
    put("cpf", contact.cpf);
    put("phoneNumber", contact.phoneNumber);
    return object;
}

} // namespace tessaline
