#pragma once

#include <tessaline/platform/net/URLSessionConfiguration.hpp>

#include <optional>

namespace tessaline::platform {

class MainLoop;
class NotificationCenter;
namespace ui {
class Application;
}

/// What tests reach of the platform beyond a host's API: resets of its process-wide state and
/// failures to provoke. Not installed, and hidden in the platform's library; the classes it
/// reaches befriend it.
class TestHooks {
public:
    /// A new empty window sized to the screen, no root, no first responder and no keyboard,
    /// active, default status bar, the default keyboard height; also resets the screen, the
    /// view-animation record and the image cache. The first responder is forgotten, not told:
    /// the views of the test that made it may already be half gone.
    static void reset(ui::Application& application);
    /// Drops every pending task and timer (the timers become invalid) and makes the calling
    /// thread the main thread.
    static void reset(MainLoop& loop);
    /// Removes every observer; their Observations become inert.
    static void reset(NotificationCenter& center);

    /// The screen's default bounds and scale.
    static void resetScreen();
    static void resetViewAnimations();
    /// Forgets the loaded images (tests that rewrite a file under the same path).
    static void clearImageCache();
    /// Forgets the main bundle's identity, the kit path and every strings table read so far.
    static void resetBundle();

    /// While on, every writeAtomically fails after its temporary file is written and before it
    /// replaces the old one.
    static void failFileWrites(bool fail);
    /// While not 0, every `contents` fails with this error number.
    static void failFileReads(int code);
    /// Forgets the documents directory and the file failure hooks.
    static void resetFileManager();

    /// While on, every keychain change fails with `ioError` and leaves the items as they were.
    static void failKeychainWrites(bool fail);
    /// Forgets the keychain's storage folder and its failure hook.
    static void resetKeychain();

    /// The session configuration of web views made from now on; none restores the default.
    /// For tests that need a short timeout on loads they do not make themselves.
    static void
    setWebViewSessionConfiguration(std::optional<net::URLSessionConfiguration> configuration);
};

} // namespace tessaline::platform
