#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/ViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/pay/InstallmentsDelegate.hpp"
#include "screens/pay/InstallmentsView.hpp"
#include "screens/pay/InstallmentsViewModel.hpp"

#include <tessaline/platform/ui/TableView.hpp>

#include <memory>
#include <optional>

namespace tessaline {

/// The installment choice: lists the step's options with the server's choice marked. A tap marks
/// the tapped option at once, takes no further touch, and 0.3 s later hands the option to the
/// installments delegate (the coordinator, held weakly). Nothing is sent or logged. Main thread
/// only.
class InstallmentsViewController : public ViewController<InstallmentsViewModel>,
                                   public CustomViewController<InstallmentsView>,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public ViewModelDelegate {
public:
    /// How long the mark shows before the choice is handed on.
    static constexpr double kHandOverDelay = 0.3;

    using ViewController::ViewController;

    std::shared_ptr<InstallmentsDelegate> installmentsDelegate() const {
        return installmentsDelegate_.lock();
    }
    void setInstallmentsDelegate(std::weak_ptr<InstallmentsDelegate> delegate) {
        installmentsDelegate_ = std::move(delegate);
    }
    /// The row drawn or tapped last as chosen.
    const std::optional<platform::ui::IndexPath>& lastSelectedCellIndexPath() const {
        return lastSelectedCellIndexPath_;
    }

    void loadView() override;
    /// Shows the options at once.
    void viewDidLoad() override;

    std::size_t numberOfRows(platform::ui::TableView& tableView, std::size_t section) override;
    platform::ui::TableViewCellPtr cellForRow(platform::ui::TableView& tableView,
                                              platform::ui::IndexPath indexPath) override;
    void didSelectRow(platform::ui::TableView& tableView,
                      platform::ui::IndexPath indexPath) override;

    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<InstallmentsViewController> weakSelf();

    std::weak_ptr<InstallmentsDelegate> installmentsDelegate_;
    std::optional<platform::ui::IndexPath> lastSelectedCellIndexPath_;
};

} // namespace tessaline
