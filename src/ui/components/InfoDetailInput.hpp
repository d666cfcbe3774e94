#pragma once

#include "ui/components/InfoDetailView.hpp"
#include "ui/components/InputView.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// A labelled input (no hint, the empty text invalid) with an info icon in its row, between
/// the name column and the validation icon, shown exactly while the field is empty. The icon
/// opens a bubble with `infoDetail` under the input, its left edge on the input's. A touch on
/// the icon reaches the icon; anywhere else on the input it focuses the field.
///
/// Made by `create`. Main thread only.
class InfoDetailInput : public InputView {
public:
    static std::shared_ptr<InfoDetailInput> create(std::optional<std::string> name,
                                                   std::string infoDetail);

    const std::string& infoDetail() const { return infoDetail_; }
    const InfoDetailViewPtr& detailsView() const { return detailsView_; }

    /// The labelled input's reaction, then the icon shows exactly while the field is empty.
    void textFieldChanged() override;

    /// The icon for a touch on it, the field for any other touch on the input.
    platform::ui::ViewPtr hitTest(platform::ui::Point point) override;

    InfoDetailInput(std::optional<std::string> name, std::string infoDetail);

protected:
    /// The labelled input's links, then the icon in the row with its bubble's text.
    void setup() override;

private:
    void showDetailsWhileEmpty();

    std::string infoDetail_;
    InfoDetailViewPtr detailsView_;
};

using InfoDetailInputPtr = std::shared_ptr<InfoDetailInput>;

} // namespace tessaline
