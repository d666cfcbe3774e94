#pragma once

#include "flow/base/SubmissionViewState.hpp"

namespace tessaline {

/// What the phone screen's view shows: updating, error, pushing.
using InputPhoneViewState = SubmissionViewState;

} // namespace tessaline
