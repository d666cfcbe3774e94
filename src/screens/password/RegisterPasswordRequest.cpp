/*
 * Builds the sign-up body, nesting both password texts under one key and reading the device
 * information anew at each call.
 */
#include "screens/password/RegisterPasswordRequest.hpp"

#include <tessaline/DeviceInfo.hpp>

namespace tessaline {

Parameters RegisterPasswordRequest::parameters() const {
    return {
        {"passwordStep", AnyCodable::dictionary({{"password", password},
                                                 {"passwordConfirmation", passwordConfirmation}})},
        {"deviceInfo", textDictionary(DeviceInfo::deviceInfo())}};
}

} // namespace tessaline
