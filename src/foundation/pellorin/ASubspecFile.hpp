#pragma once

namespace pellorin {

/// Stands in for the sibling framework's class: the kit makes one per payment and calls it once,
/// relying on nothing but the call returning.
class ASubspecFile {
public:
    void doSomething() {}
};

} // namespace pellorin
