/*
 * Builds a grid of twelve keys and turns their presses into delegate calls. The constructor lays
 * out four rows inside a vertical stack; create() then runs setup(), which makes the keypad the
 * delegate of each key. A press travels from the key to pressed(), which picks the numeric,
 * backspace or done call by the key's kind. Until setup() has run the keys have no delegate, so
 * keypads are to be made with create().
 */
#include "ui/components/NumericKeyboard.hpp"

#include <tessaline/platform/ui/Color.hpp>

#include <array>

namespace tessaline {

using platform::ui::Color;
using platform::ui::LayoutAxis;
namespace LayoutPriority = platform::ui::LayoutPriority;
using platform::ui::Rect;
using platform::ui::StackView;

namespace {
constexpr double kSideInset = 24;
constexpr double kMaxKeyWidth = 109;
constexpr int kKeysPerRow = 3;
} // namespace

// Four rows of keys 45 high fill the height of 180 exactly, so a change to the key height, the row
// count or this height has to match the others.
NumericKeyboard::NumericKeyboard()
    : platform::ui::View(Rect(0, 0, 0, height)),
      doneButton_(KeyboardButton::create(KeyboardButtonType::done())),
      verticalStack_(StackView::create()) {
    verticalStack_->setAxis(LayoutAxis::vertical);
    verticalStack_->setDistribution(StackView::Distribution::fill);
    setBackgroundColor(Color::white());

    addSubview(verticalStack_);
    platform::ui::layout::activate({
        verticalStack_->topAnchor().equalTo(topAnchor()),
        verticalStack_->bottomAnchor().equalTo(bottomAnchor()),
        verticalStack_->leftAnchor().equalTo(leftAnchor(), kSideInset),
        verticalStack_->rightAnchor().equalTo(rightAnchor(), -kSideInset),
    });

    std::array<platform::ui::StackViewPtr, 4> rows;
    for (auto& row : rows) {
        row = StackView::create();
        row->setDistribution(StackView::Distribution::fillEqually);
        verticalStack_->addArrangedSubview(row);
    }

    std::vector<KeyboardButtonPtr> keys;
    for (int digit = 1; digit <= 9; ++digit)
        keys.push_back(KeyboardButton::create(KeyboardButtonType::value(digit)));
    keys.push_back(KeyboardButton::create(KeyboardButtonType::backspace()));
    keys.push_back(KeyboardButton::create(KeyboardButtonType::value(0)));
    keys.push_back(doneButton_);

    // Keys fill the rows three at a time: position 9, backspace, gives 9 / 3 = 3, the last row,
    // followed there by 0 and done.
    for (std::size_t position = 0; position < keys.size(); ++position) {
        const auto& key = keys[position];
        rows[position / kKeysPerRow]->addArrangedSubview(key);
        // At a keypad width of 375 the stack is 327 wide and a third of it is exactly 109. On
        // wider keypads the third and the cap disagree, and the cap has the higher priority.
        platform::ui::layout::activate({
            key->widthAnchor()
                .greaterThanOrEqualTo(verticalStack_->widthAnchor(), 0, 1.0 / kKeysPerRow)
                ->withPriority(LayoutPriority::defaultLow),
            key->widthAnchor()
                .lessThanOrEqualToConstant(kMaxKeyWidth)
                ->withPriority(LayoutPriority::defaultHigh),
        });
    }
}

std::shared_ptr<NumericKeyboard> NumericKeyboard::create() {
    auto keyboard = std::make_shared<NumericKeyboard>();
    keyboard->setup();
    return keyboard;
}

void NumericKeyboard::setup() {
    // The keys can only point back once the keypad is owned.
    const std::weak_ptr<KeyboardButtonDelegate> self =
        std::static_pointer_cast<NumericKeyboard>(shared_from_this());
    // The casts are unchecked: the vertical stack may hold only stack views and each row only
    // KeyboardButtons. The keys get a weak pointer because the keypad owns them through its rows.
    for (const auto& row : verticalStack_->arrangedSubviews())
        for (const auto& view : static_cast<StackView&>(*row).arrangedSubviews())
            static_cast<KeyboardButton&>(*view).setDelegate(self);
}

void NumericKeyboard::setDoneEnabled(bool enabled) {
    isDoneEnabled_ = enabled;
    doneButton_->setEnabled(enabled);
}

void NumericKeyboard::pressed(KeyboardButtonType type) {
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    switch (type.kind()) {
    case KeyboardButtonType::Kind::value:
        delegate->numericKeyPressed(type.digit());
        break;
    case KeyboardButtonType::Kind::backspace:
        delegate->backspaceKeyPressed();
        break;
    case KeyboardButtonType::Kind::done:
        delegate->doneKeyPressed();
        break;
    }
}

} // namespace tessaline
