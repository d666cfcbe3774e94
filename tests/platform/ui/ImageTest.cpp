/*
 * Checks looking up images by name in a bundle, against files written to a temporary directory.
 * The fixture writes one minimal PNG and one file that has only the extension, and the tests
 * compare size, identity or null. On the way out it clears the image cache and removes the
 * directory, so that neither reaches the next test.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/Image.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tessaline::platform::Bundle;
using tessaline::platform::ui::Image;
using tessaline::platform::ui::Size;

class ImageTest : public ::testing::Test {
protected:
    ImageTest() {
        fs::create_directories(dir_ / "images");
        // The signature and the IHDR chunk of a 46 by 300 image are all that is read.
        writePng("icoClose", 46, 300);
        std::ofstream(dir_ / "images" / "notAPng.png") << "GIF89a, not a PNG at all";
    }
    ~ImageTest() override {
        tessaline::platform::TestHooks::clearImageCache();
        fs::remove_all(dir_);
    }

    void writePng(const std::string& name, unsigned width, unsigned height) {
        std::string bytes = "\x89PNG\r\n\x1a\n";
        // The explicit length is needed because the literal begins with zero bytes, at which a
        // plain conversion would stop.
        bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
        // Each number goes out as four bytes, the most significant first: 300 becomes 0, 0, 1, 44.
        for (unsigned value : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += char((value >> shift) & 0xff);
        bytes += std::string("\x08\x06\0\0\0", 5);
        std::ofstream(dir_ / "images" / (name + ".png"), std::ios::binary) << bytes;
    }

    // The process id keeps test processes that run side by side apart. Declared before bundle_,
    // which is built from it.
    fs::path dir_ = fs::temp_directory_path() / ("image-test-" + std::to_string(::getpid()));
    Bundle bundle_{dir_};
};

TEST_F(ImageTest, LoadsSizeFromThePngHeaderAndKeepsIt) {
    auto image = Image::named("icoClose", bundle_);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->name(), "icoClose");
    EXPECT_EQ(image->size(), (Size{46, 300}));
    // The same pointer, not merely an equal image.
    EXPECT_EQ(Image::named("icoClose", bundle_), image);
}

TEST_F(ImageTest, MissingOrUnreadableImageIsNone) {
    EXPECT_EQ(Image::named("icoMissing", bundle_), nullptr);
    EXPECT_EQ(Image::named("notAPng", bundle_), nullptr);
    EXPECT_EQ(Image::named("", bundle_), nullptr);
}

} // namespace
