/*
 * Draws a random version 4 UUID and prints it as 36 characters of uppercase hex. The constructor
 * fills all the bytes first and sets the fixed bits afterwards, since filling would overwrite
 * them.
 */
#include "tessaline/platform/UUID.hpp"

#include <random>

#include "tessaline/platform/Process.hpp"

namespace tessaline::platform {

UUID::UUID() {
    try {
        // One source per thread: std::random_device is not safe to share between threads.
        thread_local std::random_device source;
        for (std::size_t i = 0; i < bytes_.size(); i += 4) {
            // One draw fills four bytes, lowest first: 0x11223344 is stored as 44 33 22 11.
            std::uint32_t word = source();
            for (std::size_t j = 0; j < 4; ++j)
                bytes_[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
        }
    } catch (const std::exception& error) {
        fatal(std::string("No random source for a UUID: ") + error.what());
    }
    // The high nibble becomes the version, so 0xAB turns into 0x4B.
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40);
    // The top two bits become the variant, binary 10, so 0xFF turns into 0xBF.
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80);
}

std::string UUID::uuidString() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(kHex[bytes_[i] >> 4]);
        text.push_back(kHex[bytes_[i] & 0xF]);
    }
    return text;
}

} // namespace tessaline::platform
