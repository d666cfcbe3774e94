// What the host prints of a screen: the digits typed into secrets are hidden, and the rest of the
// screen reads as the driver dumps it, or as a person reads it.

#include "ScreenPrinter.hpp"

#include <tessaline/platform/Clock.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>
#include <tessaline/platform/ui/TableViewCell.hpp>
#include <tessaline/platform/ui/TextField.hpp>
#include <tessaline/platform/ui/Window.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {
namespace {

using namespace tessaline::platform::ui;

// The shapes matter as much as the values. "135790" has six digits, enough to be hidden wherever
// it shows; "2468" has four, so only a field may hide it; "123" is too short for either rule. The
// CPF keeps its dots and dash, because a field's text is matched against it as written.
const std::vector<std::string> kSecrets{"135790",           "2468", "4111111111111111",
                                        "5555555555554444", "123",  "123.456.789-09"};

// One row of the table: `name` labels a failure, `dump` goes in, and `printed` is the whole text
// expected back, so hiding too much fails as surely as hiding too little.
struct Case {
    const char* name;
    std::string dump;
    std::string printed;
};

TEST(MaskTypedSecretsTest, HidesTheDigitsTypedIntoSecretsAndLeavesTheRestAsDumped) {
    // A half-typed field is masked from four digits on: "4111 11" reads as 411111, which begins
    // the card number, and "123.4" begins the CPF as written. "12/34" stays, since neither its
    // text nor its digits 1234 begin a secret as listed. "1111" stays too, because it ends the
    // card number instead of beginning it.
    const std::vector<Case> cases{
        {"the code's boxes, one digit each, down to the end of the entry",
         "    CodeInputView\n"
         "      DigitView\n"
         "        Label \"1\"\n"
         "      DigitView\n"
         "        Label \"3\"\n"
         "    Label \"(11) 98765-4321\"\n",
         "    CodeInputView\n"
         "      DigitView\n"
         "        Label \"•\"\n"
         "      DigitView\n"
         "        Label \"•\"\n"
         "    Label \"(11) 98765-4321\"\n"},
        {"a password's boxes, even when they show digits", "  HiddenDigitsInput\n    Label \"2\"\n",
         "  HiddenDigitsInput\n    Label \"•\"\n"},
        {"a card number as the field formats it", "      TextField \"4111 1111 1111 1111\"\n",
         "      TextField \"•••• •••• •••• ••••\"\n"},
        {"a card number typed halfway", "TextField \"4111 11\" [first responder]",
         "TextField \"•••• ••\" [first responder]"},
        {"a long secret wherever it shows", "Label \"Seu código: 135790\"",
         "Label \"Seu código: ••••••\""},
        {"the CPF as its field formats it, typed halfway, and in a text",
         "TextField \"123.456.789-09\"\nTextField \"123.4\"\nLabel \"CPF 123.456.789-09\"\n",
         "TextField \"•••.•••.•••-••\"\nTextField \"•••.•\"\nLabel \"CPF •••.•••.•••-••\"\n"},
        {"a field holding no secret: the expiry, a name, the country code",
         "TextField \"12/34\"\nTextField \"MARIA\"\nTextField \"+55\" [disabled]\n",
         "TextField \"12/34\"\nTextField \"MARIA\"\nTextField \"+55\" [disabled]\n"},
        {"a short secret that is no typed field's: an amount, a card's last digits",
         "Label \"R$ 2468,00\"\nLabel \"•••• 1111\"\nTextField [secure, placeholder=123]\n",
         "Label \"R$ 2468,00\"\nLabel \"•••• 1111\"\nTextField [secure, placeholder=123]\n"},
        {"a text with quotes inside", "Label \"o \"código\" 135790\"",
         "Label \"o \"código\" ••••••\""},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the rows that fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maskTypedSecrets(c.dump, kSecrets), c.printed);
    }
}

// The kit's code entry, known to the host by its type names: a box per digit, each a label.
class CodeInputView : public View {};
// Both classes are empty because their names do the work: renaming one would lose the "digits"
// line that the read test expects.
class DigitView : public View {};

// The list order is the order of the subviews, back to front, and the expected lines follow it. No
// frame is set, so a case about covering has to give its views a size itself.
ViewPtr layerOf(const std::vector<ViewPtr>& views) {
    auto layer = View::create();
    for (const auto& view : views)
        layer->addSubview(view);
    return layer;
}

// An empty text still makes a label: codeEntry uses one for a box not yet filled, and a lone one
// is expected to print no line.
std::shared_ptr<Label> label(const std::string& text) {
    auto label = Label::create();
    label->setText(text);
    return label;
}

std::shared_ptr<Button> button(const std::string& title, bool enabled = true) {
    auto button = Button::create();
    button->setTitle(title, ControlState::normal);
    button->setEnabled(enabled);
    return button;
}

// The placeholder is set only when one is given, so a plain field has none to report and reads as
// `field "+55"` without a placeholder note.
std::shared_ptr<TextField> field(const std::string& text, const std::string& placeholder = "") {
    auto field = TextField::create();
    field->setText(text);
    if (!placeholder.empty())
        field->setAttributedPlaceholder(AttributedString(placeholder));
    return field;
}

// Builds one box per position, filled from the left: codeEntry("13", 6) holds "1", "3" and four
// empty labels, read as "digits ••____". Digits beyond the number of boxes are dropped.
ViewPtr codeEntry(const std::string& typed, std::size_t boxes) {
    auto entry = std::make_shared<CodeInputView>();
    for (std::size_t i = 0; i < boxes; ++i) {
        auto box = std::make_shared<DigitView>();
        // The bound check is needed because substr throws once the start is past the end of the
        // text, as with "13" at index 3.
        box->addSubview(label(i < typed.size() ? typed.substr(i, 1) : ""));
        entry->addSubview(box);
    }
    return entry;
}

// Stands behind the other layers in the cases that use it. Its text is in none of their expected
// results, which shows that only the screen in front is read.
ViewPtr shopScreen() {
    return layerOf({label("Example shop: order A-17")});
}

/// The payment sheet as it opens: its status, then the flow's view in front of it, which `cover`
/// makes opaque, pins, frames or hides.
std::vector<ViewPtr> openingSheet(const std::function<void(View& sheet, View& flow)>& cover) {
    // The sheet has a real size, while the flow below starts without one, so `cover` alone decides
    // how much of the status is hidden.
    auto sheet = View::create({0, 0, 375, 460});
    sheet->setBackgroundColor(Color::white());
    sheet->addSubview(label("Dispositivo reconhecido. Tudo pronto!"));
    auto flow = View::create();
    sheet->addSubview(flow);
    flow->addSubview(label("Pagando com o cartão final 1111"));
    // Called once the flow is the sheet's subview and lies over the status label, so the callback
    // can pin it to the sheet or copy the sheet's bounds.
    cover(*sheet, *flow);
    return {shopScreen(), layerOf({sheet})};
}

// A solid background is only half of what hides the status: the view must also reach over the
// whole of it, as the inset case shows.
void opaque(View& view) {
    view.setBackgroundColor(Color::white());
}

// Expected wherever the flow leaves the status visible, through a clear background or a gap at the
// edges. Both texts are then read, the one behind first.
const std::string kOpeningAndFlow = "screen:\n"
                                    "  Dispositivo reconhecido. Tudo pronto!\n"
                                    "  Pagando com o cartão final 1111\n";

// The layers come from a function, so each case builds its views when its turn comes and shares
// none with another case.
struct ReadCase {
    const char* name;
    /// The window's layers, back to front.
    std::function<std::vector<ViewPtr>()> layers;
    std::string read;
};

TEST(ReadScreenTest, ReadsTheScreenInFrontAsAPersonDoesMasked) {
    // The window is given views only. Controllers held by the alert case's own local pointers
    // could be gone before readScreen runs, so that case stores them here, in a variable that
    // outlives the loop.
    std::vector<std::shared_ptr<ViewController>> shown; // the controllers of the views on screen
    const std::vector<ReadCase> cases{
        {"nothing presented: the shop's own screen, without images, icons and hidden views",
         [] {
             // Of the six views in this layer only the first label and the pay button give a line.
             // The empty label, the hidden one, the image and the button without a title are each
             // left out.
             auto hidden = label("escondido");
             hidden->setHidden(true);
             auto icon = Button::create();
             icon->setImage(Image::make("icoClose", {24, 24}), ControlState::normal);
             // The widgets' pay button shows its logo inside its title.
             AttributedString title("Pagar com Tessaline");
             // The attachment becomes part of the title, yet the expected line holds the words
             // alone, with no trace of the image.
             title.append(AttributedString::attachment(
                 {.image = Image::make("logo", {8, 8}), .bounds = {}}));
             auto pay = Button::create();
             pay->setAttributedTitle(title, ControlState::normal);
             return std::vector{
                 layerOf({label("Example shop: order A-17"), label(""), hidden,
                          ImageView::create(Image::make("logo", {8, 8})), icon, pay})};
         },
         "screen:\n"
         "  Example shop: order A-17\n"
         "  button \"Pagar com Tessaline\"\n"},
        {"a sheet in front: fields as they show, masked, rows and digit entries on a line each",
         [] {
             // The texts of a row are joined with " | " and its accessory follows in brackets. The
             // 1111 stays readable, being the card's last digits.
             auto row = TableViewCell::create();
             row->contentView()->addSubview(label("•••• 1111"));
             row->contentView()->addSubview(label("Validade 12/2034"));
             row->setAccessoryType(TableViewCell::AccessoryType::checkmark);
             auto country = field("+55");
             country->setEnabled(false);
             return std::vector{shopScreen(),
                                layerOf({label("Cadastre um cartão"), field("4111 1111 1111 1111"),
                                         field("", "MM/AA"), country, field("123.456.789-09"), row,
                                         codeEntry("13", 6), button("Salvar cartão", false)})};
         },
         "screen:\n"
         "  Cadastre um cartão\n"
         "  field \"•••• •••• •••• ••••\"\n"
         "  field \"\" (placeholder \"MM/AA\")\n"
         "  field \"+55\" (disabled)\n"
         "  field \"•••.•••.•••-••\"\n"
         "  row \"•••• 1111 | Validade 12/2034\" (checkmark)\n"
         "  digits ••____\n"
         "  button \"Salvar cartão\" (disabled)\n"},
        {"an alert in front, after the screen it covers and its title",
         [&] {
             auto screen = ViewController::create();
             screen->setTitle("Pagamento");
             screen->view()->addSubview(label("Seu código: 135790"));
             auto navigation = NavigationController::create(screen);
             auto alert = AlertController::create("Senha incorreta", std::nullopt);
             alert->addAction(AlertAction::create("OK"));
             shown = {navigation, alert};
             // Three layers, of which two are read: the alert and the navigation screen right
             // under it. The shop behind them stays out.
             return std::vector{shopScreen(), navigation->view(), alert->view()};
         },
         "screen: Pagamento\n"
         "  Seu código: ••••••\n"
         "alert:\n"
         "  Senha incorreta\n"
         "  button \"OK\"\n"},
        {"the sheet's status under the flow's screen, opaque and pinned to the sheet's edges",
         [] {
             return openingSheet([](View& sheet, View& flow) {
                 opaque(flow);
                 // No frame is set here, so the cover has to be recognised from the constraints
                 // alone.
                 layout::activate(layout::edges(flow, sheet));
             });
         },
         "screen:\n  Pagando com o cartão final 1111\n"},
        {"the sheet's status under the flow's screen, opaque and framed over the whole sheet",
         [] {
             return openingSheet([](View& sheet, View& flow) {
                 opaque(flow);
                 // The frame is in the sheet's own coordinates, hence its bounds: 375 by 460 from
                 // the origin, with no constraint involved.
                 flow.setFrame(sheet.bounds());
             });
         },
         "screen:\n  Pagando com o cartão final 1111\n"},
        {"the sheet's status while the flow's screen is hidden",
         [] {
             return openingSheet([](View& sheet, View& flow) {
                 opaque(flow);
                 layout::activate(layout::edges(flow, sheet));
                 // A hidden view covers nothing, even when opaque and pinned, and its own text
                 // goes unread as well.
                 flow.setHidden(true);
             });
         },
         "screen:\n  Dispositivo reconhecido. Tudo pronto!\n"},
        {"the status shows through a clear screen over it",
         [] {
             return openingSheet([](View& sheet, View& flow) {
                 flow.setBackgroundColor(Color::clear());
                 layout::activate(layout::edges(flow, sheet));
             });
         },
         kOpeningAndFlow},
        {"the status shows beside an opaque screen inset from the sheet's edges",
         [] {
             return openingSheet([](View& sheet, View& flow) {
                 opaque(flow);
                 // An inset of 8 on each side leaves the flow 359 by 444 inside a sheet of 375 by
                 // 460, so the sheet shows around it and the status counts as visible.
                 layout::activate(layout::edges(flow, sheet, 8));
             });
         },
         kOpeningAndFlow},
        {"a sheet with nothing to read yet, as while it loads",
         [] {
             // The front layer has only an image, so the result is empty: no "screen:" heading,
             // and no falling back to the shop behind it.
             return std::vector{shopScreen(),
                                layerOf({ImageView::create(Image::make("ico_loading", {8, 8}))})};
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case keeps the layers of the previous one from being read as
        // screens underneath.
        auto window = Window::create({0, 0, 375, 667});
        for (const auto& layer : c.layers())
            window->addSubview(layer);
        EXPECT_EQ(readScreen(*window, kSecrets), c.read);
    }
}

/// The screen read on the process clock, with presentations that take their time.
class ReadScreenOnTheClockTest : public ::testing::Test {
protected:
    // Members are initialised before the constructor's body runs, so `clock_` exists here although
    // it is declared further down.
    ReadScreenOnTheClockTest() { tessaline::platform::setClock(clock_); }
    ~ReadScreenOnTheClockTest() override {
        // What is still under way ends before the clock goes back to real time.
        tessaline::platform::MainLoop::main().advance(1);
        // The destructor's body runs before `clock_` is released, so the process clock never
        // points at a destroyed one.
        tessaline::platform::setClock(nullptr);
    }

    std::shared_ptr<tessaline::platform::ManualClock> clock_ =
        std::make_shared<tessaline::platform::ManualClock>();
};

// Reads the same window three times: with the alert up, halfway through its closing, and after it.
// Time moves only when the loop is advanced, so the middle state holds still long enough to be
// read.
TEST_F(ReadScreenOnTheClockTest, AnAlertTheBuyerAnsweredIsNotReadWhileItCloses) {
    auto& loop = tessaline::platform::MainLoop::main();
    auto window = Window::create({0, 0, 375, 667});
    auto screen = ViewController::create();
    window->addSubview(screen->view());
    auto entry = label("digits ••••");
    screen->view()->addSubview(label("Confirme seu pagamento"));
    screen->view()->addSubview(entry);
    auto alert = AlertController::create(std::nullopt, "Senha incorreta");
    alert->addAction(AlertAction::create("OK"));
    screen->present(alert, true);
    // The presentation is animated, so the alert counts as fully up only after the whole
    // transition has run.
    loop.advance(kModalTransitionDuration);
    ASSERT_EQ(readScreen(*window, kSecrets), "screen:\n"
                                             "  Confirme seu pagamento\n"
                                             "  digits ••••\n"
                                             "alert:\n"
                                             "  Senha incorreta\n"
                                             "  button \"OK\"\n");

    // The loop is not advanced after the tap, which leaves the dismissal begun but unfinished for
    // the next reading.
    ASSERT_TRUE(tessaline::testing::UIDriver(*window).tapAlertAction("OK"));
    // The screen under it changes while the alert closes: the buyer reads that screen alone.
    entry->setText("digits ____");
    // Guards the point of the test: were the alert already gone, the reading below would pass
    // without proving anything.
    ASSERT_TRUE(alert->isBeingDismissed());
    EXPECT_EQ(readScreen(*window, kSecrets), "screen:\n"
                                             "  Confirme seu pagamento\n"
                                             "  digits ____\n");
    loop.advance(kModalTransitionDuration);
    // With the dismissal complete the alert has no presenter left, and the screen must read just
    // as it did during the closing.
    EXPECT_FALSE(alert->presentingViewController());
    EXPECT_EQ(readScreen(*window, kSecrets), "screen:\n"
                                             "  Confirme seu pagamento\n"
                                             "  digits ____\n");
}

} // namespace
} // namespace host
