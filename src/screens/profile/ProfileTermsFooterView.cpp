/*
 * Shows the legal paragraph in one label and turns a tap on it into a delegate call. Drawing and
 * hit testing work separately: the underlines come from fixed ranges, while a tap is matched by
 * searching the shown text for each localized phrase and laying the text out to find its
 * rectangle.
 */
#include "screens/profile/ProfileTermsFooterView.hpp"

#include "ui/generated/Localization.hpp"

#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/TextLayout.hpp>

#include <algorithm>

namespace tessaline {

using platform::ui::TextRange;
namespace layout = platform::ui::layout;

// The tap target is added here because it needs the footer's shared pointer, which does not exist
// until make_shared has returned.
std::shared_ptr<ProfileTermsFooterView> ProfileTermsFooterView::create(platform::ui::Rect frame) {
    auto footer = std::make_shared<ProfileTermsFooterView>(Token{}, frame);
    auto tap = platform::ui::TapGestureRecognizer::create();
    tap->addTarget(footer, &ProfileTermsFooterView::handleTap);
    footer->label_->addGestureRecognizer(tap);
    return footer;
}

ProfileTermsFooterView::ProfileTermsFooterView(Token, platform::ui::Rect frame)
    : View(frame), label_(Label::create(Label::Style::hint)) {
    addSubview(label_);
    layout::activate(layout::edges(*label_, *this));
    label_->setNumberOfLines(0);
    label_->setAttributedText(attributedText(
        Localization::profileTermsText(Localization::terms(), Localization::privacyPolicy())));
    label_->setUserInteractionEnabled(true);
}

platform::ui::AttributedString ProfileTermsFooterView::attributedText(const std::string& text) {
    platform::ui::AttributedString attributed(text,
                                              {.font = platform::ui::Font::systemFont(fontSize)});
    // Another wording may be shorter than the places the underlines were set for.
    const std::size_t length = attributed.length();
    // With a text of 100 units, the terms range ends at 94 and stays whole, while the privacy
    // range starts at 97 and is cut from 23 to 3. A range starting at or past the end is skipped,
    // which also keeps the unsigned subtraction below from wrapping.
    for (const TextRange range : {termsUnderline, privacyUnderline}) {
        if (range.location >= length)
            continue;
        attributed.addAttributes({.underlineStyle = platform::ui::UnderlineStyle::single},
                                 {range.location, std::min(range.length, length - range.location)});
    }
    return attributed;
}

void ProfileTermsFooterView::layoutSubviews() {
    View::layoutSubviews();
    label_->setFrame(bounds());
}

// A hit on the terms ends the handling even if the delegate is gone, so one tap reports at most
// one phrase.
void ProfileTermsFooterView::handleTap(platform::ui::GestureRecognizer& recognizer) {
    const auto location = recognizer.location();
    auto delegate = delegate_.lock();
    if (didTouch(Localization::terms(), location)) {
        if (delegate)
            delegate->userDidTouchTermsButton();
        return;
    }
    if (didTouch(Localization::privacyPolicy(), location) && delegate)
        delegate->userDidTouchPolicyButton();
}

bool ProfileTermsFooterView::didTouch(const std::string& phrase,
                                      platform::ui::Point location) const {
    const auto& text = label_->attributedText();
    if (text.string().empty() || phrase.empty())
        return false;
    const auto found = text.string().find(phrase);
    if (found == std::string::npos)
        return false;
    // The search gives a byte offset, but text ranges count UTF-16 units, so both numbers are
    // converted. In "é termos" the phrase starts at byte 3 and at unit 2.
    const TextRange range{platform::utf16Length(std::string_view(text.string()).substr(0, found)),
                          platform::utf16Length(phrase)};
    // The layout takes the label's own text, size and font; with other values the rectangle would
    // not match what is drawn.
    const platform::ui::TextLayout textLayout(text, label_->bounds().size, label_->font());
    return textLayout.boundingRect(range).contains(location);
}

} // namespace tessaline
