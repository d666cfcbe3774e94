#pragma once

#include <tessaline/platform/ui/TextField.hpp>

#include <functional>

namespace tessaline {

/// Puts a toolbar with a "Pronto" button, tinted cerise, above the field's keyboard; the button
/// runs `onDone` with the field. The field keeps the action; a second call replaces toolbar and
/// action.
void addDoneToolbar(platform::ui::TextField& field,
                    std::function<void(platform::ui::TextField&)> onDone);

/// The "Pronto" button's action: runs the field's stored action with the field; nothing when
/// none is stored.
void onDoneAction(platform::ui::TextField& field);

} // namespace tessaline
