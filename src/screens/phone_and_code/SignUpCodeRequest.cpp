/*
 * Builds the sign-up body on each call, so the device details are taken when the parameters are
 * asked for.
 */
#include "screens/phone_and_code/SignUpCodeRequest.hpp"

#include <tessaline/DeviceInfo.hpp>

namespace tessaline {

Parameters SignUpCodeRequest::parameters() const {
    return {{"phoneStep", AnyCodable::dictionary({{"phone", phone}, {"phonePin", code}})},
            {"deviceInfo", textDictionary(DeviceInfo::deviceInfo())}};
}

} // namespace tessaline
