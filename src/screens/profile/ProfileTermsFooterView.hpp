#pragma once

#include "ui/components/TermsFooterView.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/AttributedString.hpp>
#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <string>

namespace tessaline {

/// The paragraph under the profile form: the buyer accepts the terms and the privacy policy by
/// going on, and a tap on either phrase opens its page. The underlines sit at fixed places that
/// the bundle's wording puts the two phrases at; a tap goes by where each phrase actually is.
/// Made by `create`. Main thread only.
class ProfileTermsFooterView final : public platform::ui::View {
    struct Token {};

public:
    /// Where the underlines go, in UTF-16 units of the footer's text.
    static constexpr platform::ui::TextRange termsUnderline{81, 13};
    static constexpr platform::ui::TextRange privacyUnderline{97, 23};
    static constexpr double fontSize = 11;

    static std::shared_ptr<ProfileTermsFooterView> create(platform::ui::Rect frame = {});
    ProfileTermsFooterView(Token, platform::ui::Rect frame);

    std::shared_ptr<TermsFooterViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TermsFooterViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<Label>& label() const { return label_; }

    /// The footer's text with the fixed underlines, each cut at the text's end.
    static platform::ui::AttributedString attributedText(const std::string& text);
    /// Where the touch landed in the label: on the terms phrase, then the privacy phrase.
    void handleTap(platform::ui::GestureRecognizer& recognizer);
    /// The label fills the footer.
    void layoutSubviews() override;

private:
    /// Whether `location` (in the label) lies on the glyphs of the first occurrence of `phrase`.
    bool didTouch(const std::string& phrase, platform::ui::Point location) const;

    std::weak_ptr<TermsFooterViewDelegate> delegate_;
    std::shared_ptr<Label> label_;
};

} // namespace tessaline
