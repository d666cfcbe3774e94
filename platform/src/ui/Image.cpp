/*
 * Finds PNG images by name in a bundle and shares them through one cache keyed by file path. Only
 * the size is read from the file's header; no pixels are decoded here. A failed lookup is not
 * remembered, so the next call tries the file again.
 */
#include "tessaline/platform/ui/Image.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <map>

namespace tessaline::platform::ui {

namespace {

std::map<std::filesystem::path, std::shared_ptr<Image>>& cache() {
    static std::map<std::filesystem::path, std::shared_ptr<Image>> images;
    return images;
}

// Width and height from the IHDR chunk, which a PNG must start with.
std::optional<Size> pngSize(const std::filesystem::path& path) {
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P',  'N',  'G',
                                                            '\r', '\n', 0x1A, '\n'};
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 24> header{};
    // The 24 bytes are the signature (8), chunk length (4), chunk type (4), width (4) and height
    // (4). A shorter file fails here.
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size()))
        return std::nullopt;
    if (!std::equal(signature.begin(), signature.end(), header.begin()))
        return std::nullopt;
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R')
        return std::nullopt;
    // PNG stores numbers with the high byte first: 00 00 01 2C gives 256 + 44 = 300.
    auto word = [&](std::size_t at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | std::uint32_t(header[at + 3]);
    };
    return Size{double(word(16)), double(word(20))};
}

} // namespace

std::shared_ptr<Image> Image::named(const std::string& name, const platform::Bundle& bundle) {
    if (name.empty())
        return nullptr;
    auto path = bundle.pathForResource("images/" + name, "png");
    if (!path)
        return nullptr;
    auto& images = cache();
    if (auto found = images.find(*path); found != images.end())
        return found->second;
    auto size = pngSize(*path);
    if (!size)
        return nullptr;
    auto image = std::make_shared<Image>(Token{}, name, *size, *path, RenderingMode::automatic);
    images.emplace(*path, image);
    return image;
}

std::shared_ptr<Image> Image::make(std::string name, Size size) {
    return std::make_shared<Image>(Token{}, std::move(name), size, std::nullopt,
                                   RenderingMode::automatic);
}

// Makes a new image and leaves this one as it was, since a cached image may be shared by many
// holders.
std::shared_ptr<Image> Image::withRenderingMode(RenderingMode mode) const {
    return std::make_shared<Image>(Token{}, name_, size_, path_, mode);
}

// Images held elsewhere live on, but a later lookup by name builds a new object.
void Image::clearCache() {
    cache().clear();
}

} // namespace tessaline::platform::ui
