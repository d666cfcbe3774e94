/*
 * Builds the body of the payment post from the request's fields.
 */
#include "screens/pay/PayRequest.hpp"

#include <tessaline/DeviceInfo.hpp>

namespace tessaline {

Parameters PayRequest::parameters() const {
    // Each entry is dereferenced, so the list must hold no null pointers; an empty list is sent as
    // an empty array.
    AnyCodable::Array list;
    list.reserve(paymentList.size());
    for (const auto& method : paymentList)
        list.push_back(AnyCodable::dictionary(
            {{"userPaymentMethodId", method->identifier()}, {"amount", method->amount()}}));
    Parameters parameters;
    parameters.emplace("paymentList", AnyCodable::array(std::move(list)));
    parameters.emplace("deviceFingerprint", textDictionary(DeviceInfo::deviceInfo()));
    // Absent optionals leave their key out instead of sending a null.
    if (password)
        parameters.emplace("password", *password);
    if (installmentId)
        parameters.emplace("installmentId", *installmentId);
    return parameters;
}

} // namespace tessaline
