#include "ui/components/TextField+DoneToolbar.hpp"

#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/BarButtonItem.hpp>
#include <tessaline/platform/ui/Toolbar.hpp>

#include <any>
#include <memory>
#include <utility>

namespace tessaline {

using platform::ui::BarButtonItem;
using platform::ui::TextField;

namespace {
using DoneAction = std::function<void(TextField&)>;

// Its address is the key the field keeps its action under.
const char doneActionKey = 0;
} // namespace

void addDoneToolbar(TextField& field, DoneAction onDone) {
    auto toolbar = platform::ui::Toolbar::create();
    toolbar->setBarStyle(platform::ui::BarStyle::defaultStyle);
    field.setAssociatedObject(&doneActionKey, std::any(std::move(onDone)));

    // The field keeps the toolbar, so the button must not keep the field.
    auto done = BarButtonItem::create("Pronto", BarButtonItem::Style::done);
    std::weak_ptr<platform::ui::View> weakField = field.weak_from_this();
    done->setAction([weakField] {
        if (auto strong = weakField.lock())
            onDoneAction(static_cast<TextField&>(*strong));
    });
    toolbar->setItems({BarButtonItem::create(BarButtonItem::SystemItem::flexibleSpace), done});

    toolbar->setTintColor(Palette::cerise());
    toolbar->sizeToFit();
    field.setInputAccessoryView(std::move(toolbar));
}

void onDoneAction(TextField& field) {
    const std::any* stored = field.associatedObject(&doneActionKey);
    if (!stored)
        return;
    const auto* action = std::any_cast<DoneAction>(stored);
    if (!action || !*action)
        return;
    // A copy: the action may install another toolbar, replacing the one stored.
    auto run = *action;
    run(field);
}

} // namespace tessaline
