#pragma once

#include "foundation/injection/Injector.hpp"
#include "foundation/step/Step.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/Error.hpp>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace tessaline {

class NavigatableCoordinatorBase;

/// The flow screens the module map can open, one per screen coordinator.
enum class ScreenKind {
    welcome,
    onboarding,
    inputPhone,
    inputCode,
    profile,
    password,
    addCard,
    listCards,
    trustDevice,
    finalize,
    finalizeConfirmation,
    oneClick,
    installments,
    resetInputVerification,
    webView,
};

std::string_view toString(ScreenKind kind);

using ScreenResult = std::expected<std::shared_ptr<NavigatableCoordinatorBase>, ErrorPtr>;

/// Builds a screen's coordinator from its step, the payment's injector and the sheet height in
/// force (none for a screen that is given none), and makes the links the screen needs after
/// building. A missing dependency fails with InjectionError::dependencyNotRegistered.
using ScreenBuilder = std::function<ScreenResult(const Step& step, const Injector& injector,
                                                 std::optional<SlideUpScale> scale)>;

/// The kit's own builder of each flow screen built so far: what the screen registry holds before
/// anything changes it, whether or not the kit has been started. The screens stand above this
/// layer, so the table is defined by the kit's top layer, which knows them all.
std::map<ScreenKind, ScreenBuilder> builtInScreenBuilders();

/// The builders of the flow screens, by screen. It starts with the kit's built-in builders,
/// read on first use; a screen without one fails its step. Main thread only.
class ScreenRegistry {
public:
    /// The screen's builder, or none.
    static ScreenBuilder builder(ScreenKind kind);
    /// Puts a builder in place (none removes it) and answers the one it replaces.
    static ScreenBuilder setBuilder(ScreenKind kind, ScreenBuilder builder);

    /// Builds the screen; fails with NavigationError::stepNotFoundInModule when the screen has
    /// no builder, and with the builder's own error (passed on unchanged) when it fails.
    static ScreenResult build(ScreenKind kind, const Step& step, const Injector& injector,
                              std::optional<SlideUpScale> scale);

    /// Puts the built-in builders back in place of every change.
    static void resetForTesting();
};

} // namespace tessaline
