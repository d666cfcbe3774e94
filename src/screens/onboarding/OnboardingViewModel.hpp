#pragma once

#include "flow/base/StepViewModel.hpp"

namespace tessaline {

/// The onboarding screen's view model: the screen sends no request, so it only carries what
/// every screen's view model carries.
class OnboardingViewModel : public StepViewModel {
public:
    using StepViewModel::StepViewModel;
};

} // namespace tessaline
