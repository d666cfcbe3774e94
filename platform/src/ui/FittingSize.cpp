/*
 * Works out how small a view can be from the constraints inside its subtree, one axis at a time,
 * by passing positions from edge to edge instead of solving a system of equations.
 * compressedFittingSize() collects the subtree, relations() turns the usable constraints into
 * offsets between edges, highest priority first, and extent() puts the view's start at 0 and
 * follows the offsets until its end has a position.
 */
#include "tessaline/platform/ui/View.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tessaline::platform::ui {

namespace {

// One edge of a view along an axis: its start (top, left) or its end (bottom, right).
using Edge = std::pair<const View*, bool>;

// pos(a) = pos(b) + offset.
struct Relation {
    Edge a;
    Edge b;
    double offset;
    float priority;
};

// Leading counts as left and trailing as right, whatever the text direction. An attribute that is
// not an edge on this axis gives nothing, which makes relations() skip the constraint.
std::optional<bool> edgeOf(LayoutAttribute attribute, LayoutAxis axis) {
    if (axis == LayoutAxis::vertical) {
        if (attribute == LayoutAttribute::top)
            return false;
        if (attribute == LayoutAttribute::bottom)
            return true;
        return std::nullopt;
    }
    switch (attribute) {
    case LayoutAttribute::left:
    case LayoutAttribute::leading:
        return false;
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
        return true;
    default:
        return std::nullopt;
    }
}

// The view itself goes in too, since constraints to its own edges decide the result.
void collect(const View& view, std::set<const View*>& into) {
    into.insert(&view);
    for (const auto& subview : view.subviews())
        collect(*subview, into);
}

std::vector<Relation> relations(const std::set<const View*>& subtree, LayoutAxis axis) {
    const auto dimension =
        axis == LayoutAxis::vertical ? LayoutAttribute::height : LayoutAttribute::width;
    // A constraint between two views can turn up under both, and must count once.
    std::set<const LayoutConstraint*> seen;
    std::vector<Relation> found;
    for (const View* view : subtree)
        for (const auto& constraint : view->constraintsInvolving()) {
            if (!seen.insert(constraint.get()).second)
                continue;
            const View* first = constraint->firstItem();
            const View* second = constraint->secondItem();
            // Constraints on a view outside the subtree, such as a superview, have no say in the
            // size. A safe area anchor is not the view's own edge, so it cannot be used as one.
            if (!subtree.contains(first) || constraint->firstAnchor().safeArea)
                continue;
            // A fixed size becomes end = start + constant, so a height of 44 puts the bottom 44
            // after the top. A minimum is taken as exact, because the smallest size is wanted,
            // while a maximum does not force any size and is dropped by the next check.
            if (!second && constraint->firstAttribute() == dimension &&
                constraint->relation() != LayoutRelation::lessThanOrEqual) {
                found.push_back({{first, true},
                                 {first, false},
                                 constraint->constant(),
                                 constraint->priority()});
                continue;
            }
            const auto firstEdge = edgeOf(constraint->firstAttribute(), axis);
            const auto secondEdge = edgeOf(constraint->secondAttribute(), axis);
            // What remains must be an equality with multiplier 1 between two edges on this axis,
            // the only form that a plain offset can express.
            if (!second || !subtree.contains(second) || !firstEdge || !secondEdge ||
                constraint->secondAnchor().safeArea ||
                constraint->relation() != LayoutRelation::equal || constraint->multiplier() != 1)
                continue;
            found.push_back({{first, *firstEdge},
                             {second, *secondEdge},
                             constraint->constant(),
                             constraint->priority()});
        }
    // Stable, so that among equal priorities the order of recording decides.
    std::stable_sort(found.begin(), found.end(),
                     [](const Relation& a, const Relation& b) { return a.priority > b.priority; });
    return found;
}

// Suppose a label's top is the view's top plus 8, its height is 20, and the view's bottom is the
// label's bottom plus 8. The edges are then placed at 0, 8, 28 and 36, and the result is 36.
double extent(const View& view, const std::set<const View*>& subtree, LayoutAxis axis) {
    const auto found = relations(subtree, axis);
    std::map<Edge, double> placed{{{&view, false}, 0}};
    // Each round places one edge through the highest relation that reaches a new one, so that
    // a lower priority never places an edge that a higher one can.
    for (bool progress = true; progress;) {
        // A placed edge is never moved and each further round places a new one, so the loop ends.
        progress = false;
        for (const auto& relation : found) {
            const auto a = placed.find(relation.a);
            const auto b = placed.find(relation.b);
            // With both edges placed, the relation is redundant or loses to those used before it.
            // With neither placed, it has to wait for a later round.
            if ((a == placed.end()) == (b == placed.end()))
                continue;
            // Solves pos(a) = pos(b) + offset for whichever side is still unknown.
            if (a == placed.end())
                placed[relation.a] = b->second + relation.offset;
            else
                placed[relation.b] = a->second - relation.offset;
            progress = true;
            break;
        }
    }
    const auto end = placed.find({&view, true});
    // An end that no chain of relations reaches gives 0, and a negative position is raised to 0.
    return end == placed.end() ? 0 : std::max(0.0, end->second);
}

} // namespace

// Only constraints count here, so a view with none in its subtree comes out as 0 by 0, whatever
// its current frame.
Size View::compressedFittingSize() const {
    std::set<const View*> subtree;
    collect(*this, subtree);
    return {extent(*this, subtree, LayoutAxis::horizontal),
            extent(*this, subtree, LayoutAxis::vertical)};
}

} // namespace tessaline::platform::ui
