/*
 * Builds the sign-in body, sending the entered code under the key "phonePin" together with the
 * device's details.
 */
#include "screens/phone_and_code/AutheticateWithCodeRequest.hpp"

#include <tessaline/DeviceInfo.hpp>

namespace tessaline {

Parameters AutheticateWithCodeRequest::parameters() const {
    return {{"phone", phone},
            {"phonePin", code},
            {"deviceInfo", textDictionary(DeviceInfo::deviceInfo())}};
}

} // namespace tessaline
