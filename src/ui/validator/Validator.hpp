#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace tessaline {

/// Decides whether the text of one input is acceptable. Validators hold no state that changes,
/// never fail and never throw: they answer yes or no, from any thread.
class Validator {
public:
    virtual ~Validator() = default;

    virtual bool validate(std::string_view value) const = 0;

    /// The text's ASCII digits "0" to "9" as 0 to 9, in text order. Each user-perceived character
    /// is read on its own, so other scripts' digits and a digit carrying a combining mark are
    /// dropped along with everything else.
    std::vector<int> clean(std::string_view value) const;
};

/// How inputs and forms hold a validator: shared, never changed.
using ValidatorPtr = std::shared_ptr<const Validator>;

} // namespace tessaline
