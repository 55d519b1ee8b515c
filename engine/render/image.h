#pragma once
// Image: RGBA pixels in memory, 8 bits per channel, rows from the TOP of the picture.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width × height × 4, rows from the top

    bool Empty() const { return width <= 0 || height <= 0; }
    // The RGBA bytes of pixel (x, y), y counted from the top.
    const std::uint8_t* At(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
    // Turns the picture upside down (GL reads and uploads rows from the bottom).
    void FlipRows();

    // Reads a PNG (or any format stb_image knows) as RGBA. False (and `error`) when it cannot.
    static bool Load(const std::filesystem::path& file, Image& out, std::string& error);
    // Writes a PNG. False (and `error`) when it cannot.
    bool WritePng(const std::filesystem::path& file, std::string& error) const;
};

}  // namespace engine
