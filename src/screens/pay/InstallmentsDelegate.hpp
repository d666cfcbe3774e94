#pragma once

#include "foundation/records/Installment.hpp"

namespace tessaline {

/// Told which installment option the buyer chose: the controller tells its coordinator. Held
/// weakly.
class InstallmentsDelegate {
public:
    virtual ~InstallmentsDelegate() = default;

    virtual void didSelectInstallment(const Installment& installment) = 0;
};

} // namespace tessaline
