/*
 * Loads, flips and saves RGBA images, using stb_image for decoding and stb_image_write for PNG
 * output. Pixels are tightly packed at four bytes each, and all three operations rely on that row
 * size.
 */
#include "engine/render/image.h"

#include <algorithm>
#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {

// Swaps rows in place from the outside in, through a one-row buffer. With height 5 it swaps 0 with
// 4 and 1 with 3, and row 2 stays. Pixels must hold the full width by height.
void Image::FlipRows() {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool Image::Load(const std::filesystem::path& file, Image& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA whatever the file holds; channels receives the file's own count and
    // is not used.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = "cannot read image " + file.string() + ": " + (reason ? reason : "unknown error");
        return false;
    }
    // Reached only after a successful decode, so a failed load leaves out unchanged.
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return true;
}

bool Image::WritePng(const std::filesystem::path& file, std::string& error) const {
    if (Empty() || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
