#pragma once
// Replays: a played run as a file that plays it again.
//
// `quillo play --record FILE` writes, as the game runs, one JSON object a line:
//     {"quillo": "replay", "version": 1, "build": "<id>", "seed": N, "args": [...], "screen": [W, H]}
//     {"t": 0.0166667, "e": ["<SDL event, hex>", ...], "s": [W, H]}     one line per frame
// — the build that recorded it, the seed, the play arguments, the window's size, and for every
// frame its length and the input events the window delivered before it ("e" and "s", a new
// screen size, only when there are any). `quillo replay FILE` starts the same game and feeds the
// same events into the same frames, in a window or (with --report) headless; the run is the same
// because the game is deterministic given the seed, the frame times and the input. A replay is
// refused by any other build (the id is a fingerprint of the program file), and a damaged file is
// an error naming the line.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace replay {

inline constexpr int kVersion = 1;

struct Header {
    std::string build;
    std::uint64_t seed = 0;
    std::vector<std::string> args;  // the play arguments, without --record
    int width = 0, height = 0;       // the screen at the start [Units: pixels]
};

struct Frame {
    float seconds = 0.0f;  // [Units: s]
    std::vector<SDL_Event> events;
    std::optional<std::pair<int, int>> screen;  // a new screen size before this frame
};

// This program's build: a fingerprint of its own file (16 hexadecimal digits).
const std::string& BuildId();

// The input events a replay keeps: keys, mouse, gamepads, touches and window changes.
bool Recorded(const SDL_Event& event);

// Writes a replay as the game runs: Attach after the scene has started; it notes the events the
// window hands to Note() and, at the start of every frame, writes the frame's line.
class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates the file and writes the header. False, with the reason, when it cannot be written.
    bool Open(const std::filesystem::path& path, const Header& header, std::string& error);
    void Attach(engine::Engine& engine, engine::Input& input);
    void Note(const SDL_Event& event);
    // Flushes and closes the file (also on destruction).
    void Close();

private:
    void FrameStart();

    std::FILE* _file = nullptr;
    engine::Engine* _engine = nullptr;
    engine::Input* _input = nullptr;
    std::uint64_t _hook = 0;
    std::vector<SDL_Event> _pending;
    std::string _line;
    float _width = 0.0f, _height = 0.0f;
    long long _frames = 0;
};

// Reads a whole replay. False, with "line N: problem", for a file that is not one.
bool Read(const std::filesystem::path& path, Header& header, std::vector<Frame>& frames, std::string& error);

// Feeds a read replay's frames into the input, one a frame from the next frame on.
class Player {
public:
    Player(engine::Engine& engine, engine::Input& input, const std::vector<Frame>& frames);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

private:
    engine::Engine& _engine;
    engine::Input& _input;
    const std::vector<Frame>& _frames;
    std::uint64_t _hook = 0;
    std::size_t _next = 0;
};

}  // namespace replay
