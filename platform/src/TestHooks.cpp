/*
 * Passes each hook on to the class it concerns and keeps no state of its own. The reset()
 * overloads act on the object handed in, resetScreen() on the main screen, and the others on
 * static functions, so those need no instance from the test. Failure switches hand their argument
 * on unchanged.
 */
#include <tessaline/platform/TestHooks.hpp>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/NotificationCenter.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/security/Keychain.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/Screen.hpp>
#include <tessaline/platform/ui/View.hpp>
#include <tessaline/platform/web/WebView.hpp>

namespace tessaline::platform {

void TestHooks::reset(ui::Application& application) {
    application.resetState();
}
void TestHooks::reset(MainLoop& loop) {
    loop.resetState();
}
void TestHooks::reset(NotificationCenter& center) {
    center.resetState();
}

void TestHooks::resetScreen() {
    ui::Screen::main().resetState();
}
void TestHooks::resetViewAnimations() {
    ui::View::resetAnimations();
}
void TestHooks::clearImageCache() {
    ui::Image::clearCache();
}
void TestHooks::resetBundle() {
    Bundle::resetState();
}

void TestHooks::failFileWrites(bool fail) {
    FileManager::failWrites(fail);
}
// Takes a code where the write hooks take a flag; the value goes to FileManager untested.
void TestHooks::failFileReads(int code) {
    FileManager::failReads(code);
}
void TestHooks::resetFileManager() {
    FileManager::resetState();
}

void TestHooks::failKeychainWrites(bool fail) {
    security::Keychain::failWrites(fail);
}
void TestHooks::resetKeychain() {
    security::Keychain::resetState();
}

// An empty optional is handed on as such, not replaced by a default configuration here.
void TestHooks::setWebViewSessionConfiguration(
    std::optional<net::URLSessionConfiguration> configuration) {
    web::WebView::setDefaultSessionConfiguration(std::move(configuration));
}

} // namespace tessaline::platform
