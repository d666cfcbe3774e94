#pragma once

#include "ui/components/LoadingView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/TableView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The installment choice's screen: the title over the table of options, with a loading cover
/// in the same column; whichever of the two is not hidden fills the screen. Main thread only.
class InstallmentsView : public platform::ui::View {
public:
    explicit InstallmentsView(std::shared_ptr<const ViewConfiguration> viewConfiguration);
    static std::shared_ptr<InstallmentsView>
    create(std::shared_ptr<const ViewConfiguration> viewConfiguration) {
        return std::make_shared<InstallmentsView>(std::move(viewConfiguration));
    }

    const std::shared_ptr<const ViewConfiguration>& viewConfiguration() const {
        return viewConfiguration_;
    }
    const platform::ui::StackViewPtr& stack() const { return stack_; }
    const std::shared_ptr<LoadingView>& loadingView() const { return loadingView_; }
    const platform::ui::ViewPtr& contentView() const { return contentView_; }
    /// Its rows are InstallmentCells, registered under their name.
    const platform::ui::TableViewPtr& tableview() const { return tableview_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }

private:
    void setupTable();
    void setupLayout();

    std::shared_ptr<const ViewConfiguration> viewConfiguration_;
    platform::ui::StackViewPtr stack_;
    std::shared_ptr<LoadingView> loadingView_;
    platform::ui::ViewPtr contentView_;
    platform::ui::TableViewPtr tableview_;
    std::shared_ptr<Label> bodyLabel_;
};

} // namespace tessaline
