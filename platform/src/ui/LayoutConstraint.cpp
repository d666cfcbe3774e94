/*
 * Builds constraints from view anchors, switches them on and off, and writes them as text. Each
 * one reads: first anchor, relation, second anchor times multiplier plus constant. Views are held
 * as plain pointers, so make registers the constraint with the views it names, and forget clears
 * the pointers to a given view. While active, a constraint also sits in its first view's list; no
 * layout is solved here.
 */
#include "tessaline/platform/ui/LayoutConstraint.hpp"

#include "tessaline/platform/ui/View.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tessaline::platform::ui {

std::string toString(LayoutAttribute attribute) {
    switch (attribute) {
    case LayoutAttribute::left:
        return "left";
    case LayoutAttribute::right:
        return "right";
    case LayoutAttribute::top:
        return "top";
    case LayoutAttribute::bottom:
        return "bottom";
    case LayoutAttribute::leading:
        return "leading";
    case LayoutAttribute::trailing:
        return "trailing";
    case LayoutAttribute::width:
        return "width";
    case LayoutAttribute::height:
        return "height";
    case LayoutAttribute::centerX:
        return "centerX";
    case LayoutAttribute::centerY:
        return "centerY";
    case LayoutAttribute::notAnAttribute:
        return "none";
    }
    // Only a value outside the enumerators gets here.
    return "none";
}

std::string toString(LayoutRelation relation) {
    switch (relation) {
    case LayoutRelation::lessThanOrEqual:
        return "<=";
    case LayoutRelation::equal:
        return "=";
    case LayoutRelation::greaterThanOrEqual:
        return ">=";
    }
    return "=";
}

// Anchors --------------------------------------------------------------------------------------

ConstraintPtr LayoutAnchor::equalTo(LayoutAnchor other, double constant, double multiplier) const {
    return LayoutConstraint::make(*this, LayoutRelation::equal, other, multiplier, constant);
}
ConstraintPtr LayoutAnchor::lessThanOrEqualTo(LayoutAnchor other, double constant,
                                              double multiplier) const {
    return LayoutConstraint::make(*this, LayoutRelation::lessThanOrEqual, other, multiplier,
                                  constant);
}
ConstraintPtr LayoutAnchor::greaterThanOrEqualTo(LayoutAnchor other, double constant,
                                                 double multiplier) const {
    return LayoutConstraint::make(*this, LayoutRelation::greaterThanOrEqual, other, multiplier,
                                  constant);
}
ConstraintPtr LayoutAnchor::equalToConstant(double constant) const {
    // The empty second anchor means there is no other item, so the constant is the whole right
    // side.
    return LayoutConstraint::make(*this, LayoutRelation::equal, {}, 1, constant);
}
ConstraintPtr LayoutAnchor::lessThanOrEqualToConstant(double constant) const {
    return LayoutConstraint::make(*this, LayoutRelation::lessThanOrEqual, {}, 1, constant);
}
ConstraintPtr LayoutAnchor::greaterThanOrEqualToConstant(double constant) const {
    return LayoutConstraint::make(*this, LayoutRelation::greaterThanOrEqual, {}, 1, constant);
}

// Constraints ----------------------------------------------------------------------------------

LayoutConstraint::LayoutConstraint(Token, LayoutAnchor first, LayoutRelation relation,
                                   LayoutAnchor second, double multiplier, double constant)
    : first_(first), relation_(relation), second_(second), multiplier_(multiplier),
      constant_(constant) {}

LayoutConstraint::~LayoutConstraint() = default;

ConstraintPtr LayoutConstraint::make(LayoutAnchor first, LayoutRelation relation,
                                     LayoutAnchor second, double multiplier, double constant) {
    auto constraint =
        std::make_shared<LayoutConstraint>(Token{}, first, relation, second, multiplier, constant);
    // Both views learn of it, so that either going away empties its item.
    if (first.view)
        first.view->involved_.push_back(constraint);
    // A constraint between two sides of one view, such as width equal to height, is registered
    // once.
    if (second.view && second.view != first.view)
        second.view->involved_.push_back(constraint);
    return constraint;
}

// Changes this constraint and returns it, so the call can be chained onto an anchor call.
ConstraintPtr LayoutConstraint::withPriority(float priority) {
    priority_ = priority;
    return shared_from_this();
}

void LayoutConstraint::setActive(bool active) {
    // Without this check, a second activation would put the constraint in the view's list twice.
    if (active == active_)
        return;
    // The view's list may hold the last reference, so the erase below could otherwise destroy the
    // constraint during this call.
    auto keep = shared_from_this();
    if (active) {
        // A missing second view counts only if the constraint names one: "width = 100" has none
        // and can be activated, while "left = other.left" can't once the other view is gone. It
        // then stays inactive without an error.
        const bool secondGone =
            second_.attribute != LayoutAttribute::notAnAttribute && !second_.view;
        if (!first_.view || secondGone)
            return;
        active_ = true;
        first_.view->constraints_.push_back(keep);
    } else {
        active_ = false;
        if (first_.view)
            std::erase(first_.view->constraints_, keep);
    }
}

void LayoutConstraint::activate(const std::vector<ConstraintPtr>& constraints) {
    // Null entries are skipped, so a list may have gaps.
    for (const auto& constraint : constraints)
        if (constraint)
            constraint->setActive(true);
}

void LayoutConstraint::deactivate(const std::vector<ConstraintPtr>& constraints) {
    for (const auto& constraint : constraints)
        if (constraint)
            constraint->setActive(false);
}

void LayoutConstraint::forget(const View* view) {
    // The list of the view being forgotten is left alone; only another first view must drop the
    // constraint. If a.top = b.top is active and b is forgotten, a's list loses it, it turns
    // inactive and its second view becomes null. From then on setActive(true) does nothing.
    if (active_ && first_.view && first_.view != view) {
        auto keep = shared_from_this();
        std::erase(first_.view->constraints_, keep);
    }
    active_ = false;
    if (first_.view == view)
        first_.view = nullptr;
    if (second_.view == view)
        second_.view = nullptr;
}

std::string LayoutConstraint::description() const {
    // A view that is gone still gives readable text, as in "(gone).top".
    auto item = [](const LayoutAnchor& anchor) {
        std::string name = anchor.view ? anchor.view->typeName() : "(gone)";
        return fmt::format("{}{}.{}", name, anchor.safeArea ? ".safeArea" : "",
                           toString(anchor.attribute));
    };
    std::string text = item(first_) + " " + toString(relation_) + " ";
    // With no second item the constant stands alone, as in "View.width = 100".
    if (second_.attribute == LayoutAttribute::notAnAttribute)
        text += fmt::format("{:g}", constant_);
    else {
        text += item(second_);
        // Neutral parts are left out: multiplier 1 and constant 0 print nothing, so a plain link
        // reads "View.left = View.left".
        if (multiplier_ != 1)
            text += fmt::format(" * {:g}", multiplier_);
        // The sign is written apart from the number, giving "- 8" and not "+ -8".
        if (constant_ != 0)
            text += fmt::format(" {} {:g}", constant_ < 0 ? "-" : "+",
                                constant_ < 0 ? -constant_ : constant_);
    }
    // A required constraint shows no priority; one of 750 ends in " @750".
    if (priority_ != LayoutPriority::required)
        text += fmt::format(" @{:g}", priority_);
    return text;
}

// Groups and shorthand -------------------------------------------------------------------------

void ConstraintGroup::replace(std::vector<ConstraintPtr> constraints) {
    // The old set goes off before the new one comes on, so the two don't compete. A constraint in
    // both sets ends up active.
    LayoutConstraint::deactivate(constraints_);
    constraints_ = std::move(constraints);
    LayoutConstraint::activate(constraints_);
}

namespace layout {

// Hands the list back so the caller can keep it and deactivate it later.
std::vector<ConstraintPtr> activate(std::vector<ConstraintPtr> constraints) {
    LayoutConstraint::activate(constraints);
    return constraints;
}

// Positions grow to the right and downward, so the far edges take the negative inset. Inset 10 in
// a 100 by 50 view gives left 10, top 10, right 90 and bottom 40. The constraints are only built
// here; pass them to activate to use them.
std::vector<ConstraintPtr> edges(View& view, View& to, double inset) {
    return {view.topAnchor().equalTo(to.topAnchor(), inset),
            view.leftAnchor().equalTo(to.leftAnchor(), inset),
            view.bottomAnchor().equalTo(to.bottomAnchor(), -inset),
            view.rightAnchor().equalTo(to.rightAnchor(), -inset)};
}

std::vector<ConstraintPtr> center(View& view, View& to) {
    return {view.centerXAnchor().equalTo(to.centerXAnchor()),
            view.centerYAnchor().equalTo(to.centerYAnchor())};
}

} // namespace layout

} // namespace tessaline::platform::ui
