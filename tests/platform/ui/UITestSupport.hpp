#pragma once

#include <gtest/gtest.h>

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/View.hpp>
#include <tessaline/platform/ui/ViewController.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <memory>
#include <string>
#include <vector>

namespace uitest {

/// Virtual time and a fresh application (window, screen, animation record) around each test.
class UITest : public ::testing::Test {
protected:
    UITest() {
        tessaline::platform::TestHooks::reset(tessaline::platform::ui::Application::shared());
    }
    ~UITest() override {
        tessaline::platform::TestHooks::reset(tessaline::platform::ui::Application::shared());
    }

    tessaline::testing::VirtualTime time_;
};

using Log = std::vector<std::string>;

/// A controller (of any controller class) that logs its lifecycle calls as "name.call(arg)".
template <class Base> class Recording : public Base {
public:
    template <class... Args>
    Recording(std::string name, std::shared_ptr<Log> log, Args&&... args)
        : Base(std::forward<Args>(args)...), name_(std::move(name)), log_(std::move(log)) {}

    void viewDidLoad() override { add("viewDidLoad"); }
    void viewWillAppear(bool animated) override { add("viewWillAppear", animated); }
    void viewDidAppear(bool animated) override { add("viewDidAppear", animated); }
    void viewWillDisappear(bool animated) override { add("viewWillDisappear", animated); }
    void viewDidDisappear(bool animated) override { add("viewDidDisappear", animated); }
    void willMove(tessaline::platform::ui::ViewController* parent) override {
        log_->push_back(name_ + ".willMove(" + (parent ? "parent" : "none") + ")");
        Base::willMove(parent);
    }
    void didMove(tessaline::platform::ui::ViewController* parent) override {
        log_->push_back(name_ + ".didMove(" + (parent ? "parent" : "none") + ")");
        Base::didMove(parent);
    }

private:
    void add(const char* call) { log_->push_back(name_ + "." + call); }
    void add(const char* call, bool animated) {
        log_->push_back(name_ + "." + call + (animated ? "(animated)" : "()"));
    }

    std::string name_;
    std::shared_ptr<Log> log_;
};

/// The active constraint on the view's attribute whose second item is `other` (none: a
/// constant), or none.
inline tessaline::platform::ui::ConstraintPtr
constraintOn(const tessaline::platform::ui::View& view,
             tessaline::platform::ui::LayoutAttribute attribute,
             const tessaline::platform::ui::View* other) {
    for (const auto& constraint : view.constraintsInvolving())
        if (constraint->firstItem() == &view && constraint->firstAttribute() == attribute &&
            constraint->secondItem() == other)
            return constraint;
    return nullptr;
}

/// One edge of a layout: `item`'s attribute equal to `other`'s (none: a constant) plus
/// `constant`.
struct Pin {
    const char* what;
    const tessaline::platform::ui::View& item;
    tessaline::platform::ui::LayoutAttribute attribute;
    const tessaline::platform::ui::View* other;
    tessaline::platform::ui::LayoutAttribute otherAttribute;
    double constant;
};

/// Expects each pin as an active equality with multiplier 1.
inline void expectPins(const std::vector<Pin>& pins) {
    for (const auto& pin : pins) {
        SCOPED_TRACE(pin.what);
        auto constraint = constraintOn(pin.item, pin.attribute, pin.other);
        if (!constraint) {
            ADD_FAILURE() << "no constraint";
            continue;
        }
        EXPECT_EQ(constraint->secondAttribute(), pin.otherAttribute);
        EXPECT_EQ(constraint->relation(), tessaline::platform::ui::LayoutRelation::equal);
        EXPECT_EQ(constraint->multiplier(), 1);
        EXPECT_EQ(constraint->constant(), pin.constant);
    }
}

/// Answers the log's entries and empties it.
inline Log take(const std::shared_ptr<Log>& log) {
    Log entries = std::move(*log);
    log->clear();
    return entries;
}

} // namespace uitest
