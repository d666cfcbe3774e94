#pragma once

#include "flow/base/StepViewModel.hpp"

namespace tessaline {

/// The trust-device screen's model: the choice goes through the plain submission routine, so the
/// stored token stays as it is, and the stored "deviceTrusted" flag is left to the answers that
/// carry it.
class TrustDeviceViewModel : public StepViewModel {
public:
    using StepViewModel::StepViewModel;
};

} // namespace tessaline
