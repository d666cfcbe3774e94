#pragma once

#include <tessaline/platform/NotificationCenter.hpp>
#include <tessaline/platform/ui/Geometry.hpp>
#include <tessaline/platform/ui/GestureRecognizer.hpp>
#include <tessaline/platform/ui/ScrollView.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/TextField.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tessaline {

class BasicInput;

/// The form behind a keyboard avoider: it decides whether a field's done (or return) runs the
/// form's primary action instead of moving to the next field.
class KeyboardAvoiderDelegate {
public:
    virtual ~KeyboardAvoiderDelegate() = default;

    /// Whether the form's primary action may run now (as a rule: its primary button is enabled).
    virtual bool shouldExecuteDoneAction() const = 0;
    /// Runs the form's primary action; the form ends editing itself.
    virtual void keyboardDoneButtonTapped() = 0;
};

/// The base view of a full-screen form: a screen-sized view holding a vertical scroll view whose
/// content view takes the form's pieces. Pieces that hold inputs are stacked in the responders
/// container and their inputs chained: each field's return key (and its "Pronto" toolbar) moves
/// to the next field, or runs the form's primary action through `doneDelegate`. While the
/// keyboard shows, the content scrolls so that the field being edited sits 16 points above it,
/// and goes back to where it was when the keyboard hides. A tap anywhere in the avoider ends
/// editing, without taking the touch from the buttons and fields under it.
///
/// The avoider becomes the delegate of every registered field and passes each call on to the
/// delegate the field had before (for a labelled input, the input itself) when that one answers
/// it. It holds inputs, fields and earlier delegates weakly, never keeping them alive; an input
/// that goes simply stops taking part. Its keyboard observations and its end-editing tap go with
/// it. Registration needs the avoider owned by a shared_ptr (add pieces after construction).
/// Main thread only.
class KeyboardAvoider : public platform::ui::View, public platform::ui::TextFieldDelegate {
public:
    /// Distance kept between the edited input's bottom edge and the keyboard's top.
    static constexpr double keyboardSpacing = 16;

    /// As large as the main screen, observing the keyboard from the start.
    KeyboardAvoider();
    ~KeyboardAvoider() override;

    static std::shared_ptr<KeyboardAvoider> create() { return std::make_shared<KeyboardAvoider>(); }

    /// The form that decides the done action; held weakly. Set by the form, as a rule to itself.
    std::shared_ptr<KeyboardAvoiderDelegate> doneDelegate() const { return doneDelegate_.lock(); }
    void setDoneDelegate(std::weak_ptr<KeyboardAvoiderDelegate> delegate) {
        doneDelegate_ = std::move(delegate);
    }

    /// The tap that ends editing, attached at creation; it does not cancel touches in the view.
    const std::shared_ptr<platform::ui::TapGestureRecognizer>& hideKeyboardGesture() const {
        return hideKeyboardGesture_;
    }

    /// Adds a piece of the form. A view with inputs anywhere in its tree goes to the end of the
    /// responders container and its inputs join the chain (depth first, each view before its
    /// subviews); any other view goes into the content view, where the caller constrains it.
    void addAvoiderSubview(platform::ui::ViewPtr view);

    /// Places the responders container under `topView` (plus `topMargin`) and above
    /// `bottomView`, or the content's bottom when there is none (less `bottomMargin`), as wide
    /// as the content, and brings it to the front.
    void constrainRespondersContainer(platform::ui::View& topView, platform::ui::View* bottomView,
                                      double topMargin, double bottomMargin);

    /// Ends editing anywhere in the avoider, without asking.
    void hideKeyboard();

    // The inner views, for the form's placements and for tests.
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
    const platform::ui::ViewPtr& contentView() const { return contentView_; }
    const platform::ui::StackViewPtr& respondersContainer() const { return respondersContainer_; }

    // Text-field delegate of every registered field: all seven operations are answered, each
    // passed on to the field's earlier delegate when it answers that one.
    bool implements(Operation operation) const override;
    /// Also makes the field's input the one being edited.
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    bool textFieldShouldEndEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;
    bool textFieldShouldClear(platform::ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::UTF16Range range,
                                         const std::string& replacement) override;
    /// Not passed on: resigns the input being edited, then runs the field's done action.
    bool textFieldShouldReturn(platform::ui::TextField& field) override;

private:
    /// What the avoider knows of one registered field. The key of its map is the field's address
    /// at registration, only ever compared; the entry counts while `field` still names it.
    struct Registration {
        std::weak_ptr<platform::ui::TextField> field;
        std::weak_ptr<BasicInput> input;
        std::weak_ptr<platform::ui::TextFieldDelegate> earlierDelegate;
        std::weak_ptr<platform::ui::TextField> next;
    };

    const Registration* registration(const platform::ui::TextField& field) const;
    std::shared_ptr<platform::ui::TextFieldDelegate>
    earlierDelegate(const platform::ui::TextField& field, Operation operation) const;

    void doneAction(platform::ui::TextField& field);
    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    /// Scrolls the input being edited clear of a keyboard of that height.
    void avoidKeyboard(double keyboardHeight);
    void setupScrollView();
    void setupKeyboardGesture();
    static void responderDeepSearch(const platform::ui::ViewPtr& view,
                                    std::vector<std::shared_ptr<BasicInput>>& found);
    void setupResponder(const std::shared_ptr<BasicInput>& input);

    std::shared_ptr<platform::ui::TapGestureRecognizer> hideKeyboardGesture_;
    std::unordered_map<const platform::ui::TextField*, Registration> registrations_;
    std::vector<std::weak_ptr<BasicInput>> responders_;
    std::weak_ptr<BasicInput> activeResponder_;
    std::optional<platform::ui::Point> firstOffset_;
    std::weak_ptr<KeyboardAvoiderDelegate> doneDelegate_;
    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    platform::ui::ViewPtr contentView_;
    platform::ui::StackViewPtr respondersContainer_;
    platform::NotificationCenter::Observation willShowObservation_;
    platform::NotificationCenter::Observation willHideObservation_;
};

using KeyboardAvoiderPtr = std::shared_ptr<KeyboardAvoider>;

} // namespace tessaline
