#pragma once

#include "foundation/records/Installment.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// Told that the buyer wants to choose another installment option. Held weakly.
class FinalizeInstallmentDelegate {
public:
    virtual ~FinalizeInstallmentDelegate() = default;
    virtual void userDidTouchInstallment() = 0;
};

/// The checkout summary's installment row: a 56-point box with a header, the chosen option and an
/// arrow; a tap on the box asks for another option. Made by `create`, which hands the box's tap
/// recogniser a weak link to the row. Main thread only.
class FinalizeInstallment : public platform::ui::View {
    struct Token {};

public:
    static std::shared_ptr<FinalizeInstallment> create(platform::ui::Rect frame = {});
    FinalizeInstallment(Token, platform::ui::Rect frame);

    std::shared_ptr<FinalizeInstallmentDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FinalizeInstallmentDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// Without an option, the default text in greyish; with one, the option's text, a blank and
    /// the offer in lower case, in greyish brown.
    void render(const std::string& offer, const std::optional<Installment>& installment);

    /// The box's tap: tells a living delegate; with the delegate gone, nothing.
    void userDidTouchInstallment();

    const std::shared_ptr<Label>& headerLabel() const { return headerLabel_; }
    const platform::ui::ImageViewPtr& detailImage() const { return detailImage_; }
    const platform::ui::ViewPtr& installmentView() const { return installmentView_; }
    const std::shared_ptr<Label>& installmentLabel() const { return installmentLabel_; }

private:
    void setupView();

    std::weak_ptr<FinalizeInstallmentDelegate> delegate_;
    std::shared_ptr<Label> headerLabel_;
    platform::ui::ImageViewPtr detailImage_;
    platform::ui::ViewPtr installmentView_;
    std::shared_ptr<Label> installmentLabel_;
};

using FinalizeInstallmentPtr = std::shared_ptr<FinalizeInstallment>;

} // namespace tessaline
