#pragma once

#include <tessaline/platform/Export.hpp>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::platform::ui {

class View;
class LayoutConstraint;
using ConstraintPtr = std::shared_ptr<LayoutConstraint>;

enum class LayoutAttribute {
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY,
    notAnAttribute
};
enum class LayoutRelation { lessThanOrEqual, equal, greaterThanOrEqual };
enum class LayoutAxis { horizontal, vertical };

TESSALINE_PLATFORM_EXPORT std::string toString(LayoutAttribute attribute);
TESSALINE_PLATFORM_EXPORT std::string toString(LayoutRelation relation);

namespace LayoutPriority {
inline constexpr float required = 1000;
inline constexpr float defaultHigh = 750;
inline constexpr float defaultLow = 250;
} // namespace LayoutPriority

/// One edge, centre or dimension of a view (or of its safe area). Makes inactive constraints.
struct TESSALINE_PLATFORM_EXPORT LayoutAnchor {
    View* view = nullptr;
    LayoutAttribute attribute = LayoutAttribute::notAnAttribute;
    bool safeArea = false;

    /// this = other × multiplier + constant, and the two inequalities.
    ConstraintPtr equalTo(LayoutAnchor other, double constant = 0, double multiplier = 1) const;
    ConstraintPtr lessThanOrEqualTo(LayoutAnchor other, double constant = 0,
                                    double multiplier = 1) const;
    ConstraintPtr greaterThanOrEqualTo(LayoutAnchor other, double constant = 0,
                                       double multiplier = 1) const;
    /// this = constant (dimensions).
    ConstraintPtr equalToConstant(double constant) const;
    ConstraintPtr lessThanOrEqualToConstant(double constant) const;
    ConstraintPtr greaterThanOrEqualToConstant(double constant) const;
};

/// A recorded layout relation `first relation second × multiplier + constant` at a priority.
/// Nothing solves it. An active constraint is kept by its first view; a view that goes away
/// leaves its constraints inactive with that item empty.
class TESSALINE_PLATFORM_EXPORT LayoutConstraint
    : public std::enable_shared_from_this<LayoutConstraint> {
    struct Token {};

public:
    LayoutConstraint(Token, LayoutAnchor first, LayoutRelation relation, LayoutAnchor second,
                     double multiplier, double constant);
    ~LayoutConstraint();
    LayoutConstraint(const LayoutConstraint&) = delete;
    LayoutConstraint& operator=(const LayoutConstraint&) = delete;

    static ConstraintPtr make(LayoutAnchor first, LayoutRelation relation, LayoutAnchor second,
                              double multiplier, double constant);

    View* firstItem() const { return first_.view; }
    LayoutAttribute firstAttribute() const { return first_.attribute; }
    const LayoutAnchor& firstAnchor() const { return first_; }
    LayoutRelation relation() const { return relation_; }
    /// Empty for a constant constraint.
    View* secondItem() const { return second_.view; }
    LayoutAttribute secondAttribute() const { return second_.attribute; }
    const LayoutAnchor& secondAnchor() const { return second_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    void setConstant(double constant) { constant_ = constant; }
    float priority() const { return priority_; }
    void setPriority(float priority) { priority_ = priority; }
    /// Sets the priority and answers the constraint, for use inside a list.
    ConstraintPtr withPriority(float priority);

    bool isActive() const { return active_; }
    /// Activating a constraint whose views are gone does nothing.
    void setActive(bool active);

    static void activate(const std::vector<ConstraintPtr>& constraints);
    static void deactivate(const std::vector<ConstraintPtr>& constraints);

    /// "top = superview.top + 8 @750"-like text, for test messages.
    std::string description() const;

private:
    friend class View;
    void forget(const View* view);

    LayoutAnchor first_;
    LayoutRelation relation_;
    LayoutAnchor second_;
    double multiplier_;
    double constant_;
    float priority_ = LayoutPriority::required;
    bool active_ = false;
};

/// A set of constraints that is replaced as a whole: replacing deactivates what the group held
/// and activates the new ones.
class TESSALINE_PLATFORM_EXPORT ConstraintGroup {
public:
    ConstraintGroup() = default;
    void replace(std::vector<ConstraintPtr> constraints);
    void clear() { replace({}); }
    const std::vector<ConstraintPtr>& constraints() const { return constraints_; }

private:
    std::vector<ConstraintPtr> constraints_;
};

/// The constraint builder's shorthand.
namespace layout {
/// Activates the constraints and answers them.
TESSALINE_PLATFORM_EXPORT std::vector<ConstraintPtr>
activate(std::vector<ConstraintPtr> constraints);
/// The four edges of `view` equal to those of `to`, inset (inactive).
TESSALINE_PLATFORM_EXPORT std::vector<ConstraintPtr> edges(View& view, View& to, double inset = 0);
/// Both centres of `view` equal to those of `to` (inactive).
TESSALINE_PLATFORM_EXPORT std::vector<ConstraintPtr> center(View& view, View& to);
} // namespace layout

} // namespace tessaline::platform::ui
