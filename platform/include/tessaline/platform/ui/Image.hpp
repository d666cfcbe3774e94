#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/Bundle.hpp>
#include <tessaline/platform/ui/Geometry.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tessaline::platform {
class TestHooks;
}

namespace tessaline::platform::ui {

/// A bitmap known by name and size; the pixels are never decoded (nothing is drawn).
class TESSALINE_PLATFORM_EXPORT Image {
public:
    /// How the image is drawn: as is, or as a template tinted with the view's tint colour.
    enum class RenderingMode { automatic, alwaysOriginal, alwaysTemplate };

    /// The image "<bundle>/images/<name>.png", sized from its PNG header; none when the file is
    /// missing or is not a PNG. Loaded images are kept by path, so two reads give the same object.
    static std::shared_ptr<Image> named(const std::string& name, const platform::Bundle& bundle);

    /// An image made in code; an empty name and size is the platform's empty image.
    static std::shared_ptr<Image> make(std::string name = {}, Size size = {});

    /// The same bitmap drawn with another rendering mode.
    std::shared_ptr<Image> withRenderingMode(RenderingMode mode) const;

    const std::string& name() const { return name_; }
    Size size() const { return size_; }
    RenderingMode renderingMode() const { return renderingMode_; }
    /// The file it was loaded from; none for an image made in code.
    const std::optional<std::filesystem::path>& path() const { return path_; }

private:
    friend class tessaline::platform::TestHooks;
    /// Forgets the loaded images (tests that rewrite a file under the same path).
    static void clearCache();
    struct Token {};

public:
    Image(Token, std::string name, Size size, std::optional<std::filesystem::path> path,
          RenderingMode mode)
        : name_(std::move(name)), size_(size), path_(std::move(path)), renderingMode_(mode) {}

private:
    std::string name_;
    Size size_;
    std::optional<std::filesystem::path> path_;
    RenderingMode renderingMode_;
};

using ImagePtr = std::shared_ptr<Image>;

} // namespace tessaline::platform::ui
