#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/View.hpp>

#include <vector>

namespace tessaline::platform::ui {

/// Lays out its arranged subviews in a row or a column (recorded, not computed). Arranged views
/// are subviews too; a subview that leaves the stack view stops being arranged.
class TESSALINE_PLATFORM_EXPORT StackView : public View {
public:
    enum class Alignment { fill, leading, top, center, trailing, bottom };
    enum class Distribution { fill, fillEqually, fillProportionally, equalSpacing, equalCentering };

    explicit StackView(std::vector<ViewPtr> arranged = {});
    static std::shared_ptr<StackView> create(std::vector<ViewPtr> arranged = {}) {
        return std::make_shared<StackView>(std::move(arranged));
    }

    const std::vector<ViewPtr>& arrangedSubviews() const { return arranged_; }
    /// Arranges the view last; a new subview goes in front of the others, a view that is
    /// already a subview keeps its place among them.
    void addArrangedSubview(ViewPtr view);
    /// Arranges the view at the index (clamped to the end) and places it among the subviews at
    /// that position of the row: behind the arranged view that now follows it, or, arranged
    /// last, as addArrangedSubview does but never behind the arranged view before it.
    void insertArrangedSubview(ViewPtr view, std::size_t index);
    /// Stops arranging the view; it stays a subview.
    void removeArrangedSubview(const View& view);

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis) { axis_ = axis; }
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment) { alignment_ = alignment; }
    Distribution distribution() const { return distribution_; }
    void setDistribution(Distribution distribution) { distribution_ = distribution; }
    double spacing() const { return spacing_; }
    void setSpacing(double spacing) { spacing_ = spacing; }

protected:
    void willRemoveSubview(View& subview) override;

private:
    std::vector<ViewPtr> arranged_;
    LayoutAxis axis_ = LayoutAxis::horizontal;
    Alignment alignment_ = Alignment::fill;
    Distribution distribution_ = Distribution::fill;
    double spacing_ = 0;
};

using StackViewPtr = std::shared_ptr<StackView>;

} // namespace tessaline::platform::ui
