#pragma once

#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/TableViewCell.hpp>

#include <memory>
#include <string>

namespace tessaline {

/// One installment option's row: its text, and, chosen, a check mark with the text in cerise.
/// Main thread only.
class InstallmentCell : public platform::ui::TableViewCell {
public:
    /// Rows are registered and dequeued under this name.
    static constexpr const char* kReuseIdentifier = "InstallmentCell";

    explicit InstallmentCell(std::string reuseIdentifier);

    const std::shared_ptr<Label>& installmentLabel() const { return installmentLabel_; }
    bool isInstallmentSelected() const { return installmentSelected_; }
    /// Changes the look at once.
    void setInstallmentSelected(bool selected);

private:
    std::shared_ptr<Label> installmentLabel_;
    bool installmentSelected_ = false;
};

} // namespace tessaline
