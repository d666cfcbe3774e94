#include "flow/base/ViewController.hpp"

namespace tessaline {

void ViewControllerBase::navigateNext(const Step& next) const {
    if (auto delegate = this->delegate())
        delegate->next(next, true);
}

} // namespace tessaline
