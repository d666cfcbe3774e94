/*
 * Turns the add-card arguments into the text entries of a step context and back. Both directions
 * share the key constants below, so what one writes the other finds. Reading fails as a whole only
 * over the insertion flag; the other two entries fall back to defaults.
 */
#include "foundation/records/AddCardArguments.hpp"

#include "foundation/step/StepContextualizable.hpp"

namespace tessaline {

namespace {
constexpr const char* kInsertion = "insertion";
constexpr const char* kFrom = "from";
constexpr const char* kAnimateBackWhenLeaving = "animateBackWhenLeaving";
} // namespace

std::string_view toString(AddCardOrigin origin) {
    switch (origin) {
    case AddCardOrigin::cardsList:
        return "cardsList";
    case AddCardOrigin::finalize:
        return "finalize";
    case AddCardOrigin::other:
        break;
    }
    // Reached for `other`, whose empty text is what `asContext` then writes under "from".
    return "";
}

StepContext AddCardArguments::asContext() const {
    return {{kInsertion, insertion ? "true" : "false"},
            {kFrom, std::string(toString(from))},
            {kAnimateBackWhenLeaving, animateBackWhenLeaving ? "true" : "false"}};
}

AddCardOrigin AddCardArguments::originFromStepContext(const StepContext& context,
                                                      const std::string& key) {
    const auto text = tessaline::fromStepContext<std::string>(context, key);
    // `other` is left out because it is the fallback: a missing entry equals neither text, and an
    // empty one matches neither, so both end there. A new origin must be added to this list as
    // well as to `toString`, or it would be written but read back as `other`.
    for (auto origin : {AddCardOrigin::cardsList, AddCardOrigin::finalize})
        if (text == toString(origin))
            return origin;
    return AddCardOrigin::other;
}

std::optional<AddCardArguments> AddCardArguments::fromStepContext(const StepContext& context) {
    const auto insertion = tessaline::fromStepContext<bool>(context, kInsertion);
    // Tests whether the flag could be read, not its value: "false" goes on and gives arguments
    // with `insertion` false.
    if (!insertion)
        return std::nullopt;
    return AddCardArguments{
        .insertion = *insertion,
        .from = originFromStepContext(context, kFrom),
        .animateBackWhenLeaving =
            tessaline::fromStepContext<bool>(context, kAnimateBackWhenLeaving).value_or(false)};
}

} // namespace tessaline
