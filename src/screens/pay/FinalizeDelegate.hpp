#pragma once

#include "screens/pay/FinalizeInfo.hpp"

namespace tessaline {

/// Opens the screens the checkout summary leaves for, with the summary's current answer: the
/// card list, the installment choice and a new card. Held weakly.
class FinalizeDelegate {
public:
    virtual ~FinalizeDelegate() = default;
    virtual void didRequestCardList(const FinalizeInfo& info) = 0;
    virtual void didRequestInstallmentsList(const FinalizeInfo& info) = 0;
    virtual void didRequestAddNewCard(const FinalizeInfo& info) = 0;
};

} // namespace tessaline
