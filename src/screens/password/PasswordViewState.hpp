#pragma once

#include "flow/base/SubmissionViewState.hpp"

namespace tessaline {

/// What a password screen's view shows: updating, error, pushing.
using PasswordViewState = SubmissionViewState;

} // namespace tessaline
