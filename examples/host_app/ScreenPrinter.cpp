#include "ScreenPrinter.hpp"

#include "DigitEntry.hpp"
#include "Digits.hpp"
#include "Shop.hpp"

#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/NavigationBar.hpp>
#include <tessaline/platform/ui/TableViewCell.hpp>
#include <tessaline/platform/ui/TextField.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <sstream>

namespace host {

using namespace tessaline;
using platform::ui::View;

namespace {

constexpr std::string_view kBullet = "•";
// Shorter secrets (a password, a security code) are only masked where they are typed: as a
// bare number they would also hide amounts and dates.
constexpr std::size_t kMaskedAnywhere = 6;
// Fewer typed digits say nothing of a secret, and are other fields' prefixes ("+55").
constexpr std::size_t kTypedPrefix = 4;

std::string bulletDigits(std::string_view text) {
    std::string masked;
    for (char c : text)
        if (isDigit(c))
            masked += kBullet;
        else
            masked += c;
    return masked;
}

/// Whether a field showing this holds the beginning of a secret being typed: its digits begin
/// the secret's (a card number, which the field spaces), or its text begins the secret as the
/// field shows it (the CPF).
bool typesSecret(std::string_view shown, const std::vector<std::string>& secrets) {
    const std::string digits = digitsOf(shown);
    return digits.size() >= kTypedPrefix &&
           std::ranges::any_of(secrets, [&](const std::string& secret) {
               return secret.starts_with(digits) || secret.starts_with(shown);
           });
}

void replaceAll(std::string& text, const std::string& secret) {
    const std::string bullets = bulletDigits(secret);
    for (auto at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + bullets.size()))
        text.replace(at, secret.size(), bullets);
}

void maskLongSecrets(std::string& text, const std::vector<std::string>& secrets) {
    for (const auto& secret : secrets)
        if (secret.size() >= kMaskedAnywhere)
            replaceAll(text, secret);
}

/// The line's quoted text as [first, last) offsets, when it has one.
std::optional<std::pair<std::size_t, std::size_t>> quotedRange(const std::string& line) {
    const auto open = line.find('"');
    const auto close = line.rfind('"');
    if (open == std::string::npos || close == open)
        return std::nullopt;
    return std::pair{open + 1, close};
}

std::size_t indentOf(const std::string& line) {
    return line.find_first_not_of(' ');
}

std::string_view typeOf(const std::string& line) {
    std::string_view rest(line);
    rest.remove_prefix(std::min(indentOf(line), rest.size()));
    return rest.substr(0, rest.find(' '));
}

// --- What is in front ---

/// Whether the layer holds a presented controller that is being dismissed: it stays in the
/// window until its dismissal ends, but the buyer has answered it.
bool leaving(const testing::UIDriver& driver, const View& layer) {
    return !driver
                .findAll([&](const View& v) {
                    auto* controller = v.viewController();
                    return v.isDescendant(layer) && controller && controller->isBeingDismissed();
                })
                .empty();
}

/// Whether nothing under the view shows through it.
bool opaque(const View& view) {
    const auto& color = view.backgroundColor();
    return color && color->alpha() >= 1 && view.alpha() >= 1;
}

/// Whether the view covers the whole of its superview: its frame does, or its four edges are
/// held to the superview's (there is no solver, so a pinned view may keep an empty frame).
bool fillsSuperview(const View& view) {
    const View* parent = view.superview();
    if (!parent)
        return false;
    const auto bounds = parent->bounds();
    const auto frame = view.frame();
    if (bounds.width() > 0 && bounds.height() > 0 && frame.minX() <= bounds.minX() &&
        frame.minY() <= bounds.minY() && frame.maxX() >= bounds.maxX() &&
        frame.maxY() >= bounds.maxY())
        return true;
    using platform::ui::LayoutAttribute;
    bool top = false, bottom = false, start = false, end = false;
    for (const auto& constraint : view.constraintsInvolving()) {
        const auto& first = constraint->firstAnchor();
        const auto& second = constraint->secondAnchor();
        const bool betweenThem = (first.view == &view && second.view == parent) ||
                                 (first.view == parent && second.view == &view);
        if (!betweenThem || first.safeArea || second.safeArea ||
            first.attribute != second.attribute ||
            constraint->relation() != platform::ui::LayoutRelation::equal ||
            constraint->multiplier() != 1 || constraint->constant() != 0 ||
            constraint->priority() < platform::ui::LayoutPriority::required)
            continue;
        switch (first.attribute) {
        case LayoutAttribute::top:
            top = true;
            break;
        case LayoutAttribute::bottom:
            bottom = true;
            break;
        case LayoutAttribute::left:
        case LayoutAttribute::leading:
            start = true;
            break;
        case LayoutAttribute::right:
        case LayoutAttribute::trailing:
            end = true;
            break;
        default:
            break;
        }
    }
    return top && bottom && start && end;
}

/// Whether something in front hides the view from a person: a later sibling of it, or of a view
/// it is in (below `layer`), that is shown, opaque and covers the whole of their superview.
bool covered(const View& view, const View& layer) {
    for (const View* at = &view; at != &layer && at->superview(); at = at->superview()) {
        const auto& siblings = at->superview()->subviews();
        auto behind = std::ranges::find_if(siblings, [&](const auto& s) { return s.get() == at; });
        for (auto front = behind == siblings.end() ? behind : std::next(behind);
             front != siblings.end(); ++front)
            if (!(*front)->isHidden() && opaque(**front) && fillsSuperview(**front))
                return true;
    }
    return false;
}

// --- The screen as a person reads it ---

bool showsAlert(const testing::UIDriver& driver, const View& layer) {
    return !driver
                .findAll([&](const View& v) {
                    return v.isDescendant(layer) &&
                           dynamic_cast<platform::ui::AlertController*>(v.viewController());
                })
                .empty();
}

/// What a view shows as text, masked, without its inline images; none when it shows nothing.
std::optional<std::string> shownText(const View& view, const std::vector<std::string>& secrets) {
    auto text = view.debugText().value_or("");
    for (auto at = text.find("[image="); at != std::string::npos; at = text.find("[image=", at)) {
        const auto end = text.find(']', at);
        text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    if (text.empty())
        return std::nullopt;
    maskLongSecrets(text, secrets);
    return text;
}

/// `kind "text"`, then the facts in parentheses: field "" (placeholder "MM/AA", disabled).
std::string lineOf(std::string_view kind, const std::string& text,
                   const std::vector<std::string>& facts) {
    std::string line = std::string(kind) + " \"" + text + "\"";
    for (std::size_t i = 0; i < facts.size(); ++i)
        line += (i ? ", " : " (") + facts[i];
    return facts.empty() ? line : line + ")";
}

/// A table row and a digit entry read as one line, their subviews with them.
bool readWhole(const View& view) {
    return isDigitEntry(view) || dynamic_cast<const platform::ui::TableViewCell*>(&view);
}

/// The line of one view, or none for a view a person does not read (an image, a container).
std::optional<std::string> readView(const testing::UIDriver& driver, const View& view,
                                    const std::vector<std::string>& secrets) {
    if (isDigitEntry(view)) {
        std::string boxes;
        for (bool filled : digitBoxes(driver, view))
            boxes += filled ? std::string(kBullet) : "_";
        return "digits " + boxes;
    }
    if (dynamic_cast<const platform::ui::TableViewCell*>(&view)) {
        std::string texts;
        for (auto& part : driver.findAll([&](const View& v) { return v.isDescendant(view); }))
            if (auto text = &*part != &view ? shownText(*part, secrets) : std::nullopt)
                texts += (texts.empty() ? "" : " | ") + *text;
        std::vector<std::string> facts;
        for (const auto& fact : view.debugAttributes())
            if (fact == "checkmark" || fact == "selected")
                facts.push_back(fact);
        return lineOf("row", texts, facts);
    }
    if (auto* field = dynamic_cast<const platform::ui::TextField*>(&view)) {
        auto text = field->debugText().value_or("");
        if (typesSecret(text, secrets))
            text = bulletDigits(text);
        maskLongSecrets(text, secrets);
        std::vector<std::string> facts;
        if (const auto& placeholder = field->attributedPlaceholder(); text.empty() && placeholder)
            facts.push_back("placeholder \"" + placeholder->displayText() + "\"");
        if (!field->isEnabled())
            facts.emplace_back("disabled");
        return lineOf("field", text, facts);
    }
    if (auto* button = dynamic_cast<const platform::ui::Button*>(&view)) {
        // A button showing only an image is an icon, not something a person reads.
        auto title = shownText(view, secrets);
        if (!title)
            return std::nullopt;
        return lineOf("button", *title,
                      button->isEnabled() ? std::vector<std::string>{}
                                          : std::vector<std::string>{"disabled"});
    }
    if (dynamic_cast<const platform::ui::Label*>(&view))
        return shownText(view, secrets);
    return std::nullopt;
}

/// One window layer's block: "screen:" or "alert:", then a line per view read; nothing when
/// it shows nothing to read (a screen still loading).
std::string readLayer(const testing::UIDriver& driver, const View& layer,
                      const std::vector<std::string>& secrets) {
    std::string heading = showsAlert(driver, layer) ? "alert:" : "screen:";
    std::string lines;
    const View* whole = nullptr; // the row or digit entry last read, subviews and all
    for (auto& view : driver.findAll([&](const View& v) { return v.isDescendant(layer); })) {
        if ((whole && view->isDescendant(*whole)) || covered(*view, layer))
            continue;
        if (auto* bar = dynamic_cast<const platform::ui::NavigationBar*>(view.get())) {
            if (auto* item = bar->topItem(); item && item->title())
                heading = "screen: " + *item->title();
            continue;
        }
        if (readWhole(*view))
            whole = view.get();
        if (auto line = readView(driver, *view, secrets))
            lines += "  " + *line + "\n";
    }
    return lines.empty() ? "" : heading + "\n" + lines;
}

} // namespace

std::string maskTypedSecrets(const std::string& dump, const std::vector<std::string>& secrets) {
    std::istringstream lines(dump);
    std::string out;
    std::optional<std::size_t> entryIndent; // inside a digit entry's subtree, its line's indent
    for (std::string line; std::getline(lines, line);) {
        const auto indent = indentOf(line);
        if (entryIndent && (indent == std::string::npos || indent <= *entryIndent))
            entryIndent.reset();
        const auto type = typeOf(line);
        if (isDigitEntryType(type))
            entryIndent = indent;

        if (auto text = quotedRange(line)) {
            auto [first, last] = *text;
            const std::string shown = line.substr(first, last - first);
            if (entryIndent || (type == "TextField" && typesSecret(shown, secrets)))
                line.replace(first, last - first, bulletDigits(shown));
        }
        maskLongSecrets(line, secrets);
        out += line;
        out += '\n';
    }
    if (!dump.ends_with('\n') && !out.empty())
        out.pop_back();
    return out;
}

std::string readScreen(platform::ui::Window& window, const std::vector<std::string>& secrets) {
    const testing::UIDriver driver(window);
    // An alert the buyer answered is no longer in front of them while it fades out.
    std::vector<const View*> layers;
    for (const auto& layer : window.subviews())
        if (!leaving(driver, *layer))
            layers.push_back(layer.get());
    // The front layer, and under an alert the layer it covers: what a person sees.
    auto first = layers.size();
    while (first > 0 && showsAlert(driver, *layers[first - 1]))
        --first;
    if (first > 0)
        --first;
    std::string blocks;
    for (auto at = first; at < layers.size(); ++at)
        blocks += readLayer(driver, *layers[at], secrets);
    return blocks;
}

bool ScreenPrinter::show() {
    auto dumped = maskTypedSecrets(driver_.dump(), secrets_);
    if (dumped == dumped_)
        return false;
    dumped_ = std::move(dumped);
    auto printed = form_ == Form::dump
                       ? "screen:\n" + dumped_
                       : readScreen(platform::ui::Application::shared().window(), secrets_);
    if (!printed.empty() && printed != printed_) {
        printed_ = std::move(printed);
        say(printed_.substr(0, printed_.find_last_not_of('\n') + 1));
    }
    return true;
}

} // namespace host
