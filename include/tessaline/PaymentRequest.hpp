#pragma once

#include <tessaline/Export.hpp>

#include <map>
#include <optional>
#include <string>

#include <tessaline/Contact.hpp>

namespace tessaline {

/// The host's description of a purchase. The kit holds the object itself, so later changes the
/// host makes to it are what later requests send.
class TESSALINE_EXPORT PaymentRequest {
public:
    explicit PaymentRequest(int amount) : amount_(amount) {}
    virtual ~PaymentRequest() = default;

    /// In cents.
    int amount() const { return amount_; }

    virtual std::optional<std::string> externalUserIdentifier() const {
        return externalUserIdentifier_;
    }
    virtual void setExternalUserIdentifier(std::optional<std::string> identifier) {
        externalUserIdentifier_ = std::move(identifier);
    }
    virtual std::map<std::string, std::string> customData() const { return customData_; }
    virtual void setCustomData(std::map<std::string, std::string> customData) {
        customData_ = std::move(customData);
    }
    virtual std::optional<Contact> contact() const { return contact_; }
    virtual void setContact(std::optional<Contact> contact) { contact_ = std::move(contact); }

private:
    int amount_;
    std::optional<std::string> externalUserIdentifier_;
    std::map<std::string, std::string> customData_;
    std::optional<Contact> contact_;
};

} // namespace tessaline
