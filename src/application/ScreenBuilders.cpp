#include "application/ScreenBuilders.hpp"

#include "application/web_view/WebViewCoordinator.hpp"

namespace tessaline {

namespace {
// A screen's builder over its coordinator's create(); no screen here needs a link made after
// building.
template <class C> ScreenBuilder builderOf() {
    return [](const Step& step, const Injector& injector,
              std::optional<SlideUpScale> scale) -> ScreenResult {
        auto made = C::template create<C>(step, injector, scale);
        if (!made)
            return std::unexpected(made.error());
        return *made;
    };
}
} // namespace

std::map<ScreenKind, ScreenBuilder> builtInScreenBuilders() {
    return {
        {ScreenKind::webView, builderOf<WebViewCoordinator>()},
    };
}

} // namespace tessaline
