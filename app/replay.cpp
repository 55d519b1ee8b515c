/*
 * Writes a game run to a text file and feeds it back as input. The file holds one JSON object per
 * line: first a header with build, seed, arguments and screen size, then one line per frame. While
 * recording, Note collects events between frames and a hook at the start of each frame writes them
 * out with the frame time; Read checks such a file and turns it into frames, and Player hands one
 * of them to the input at each frame start. Both hooks use the same order, so events enter a
 * replay at the point in the frame where they were cut off in the recording.
 */
#include "app/replay.h"

#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace replay {
namespace {

// Ahead of everything else at the start of a frame, the input's own frame start included.
constexpr int kHookOrder = -3000;

// Appends the event's bytes as hexadecimal digits.
void AppendHex(std::string& out, const SDL_Event& event) {
    // High digit first, two per byte: 0x3f becomes "3f". The bytes are the event as it lies in
    // memory, so they only make sense to a program with the same SDL_Event layout.
    static const char digits[] = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(&event);
    for (std::size_t i = 0; i < sizeof(SDL_Event); ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
}

// Takes exactly what AppendHex writes: the full length and lower-case digits. On a bad digit the
// event is left partly overwritten, so the caller must drop it.
bool FromHex(const std::string& text, SDL_Event& event) {
    if (text.size() != sizeof(SDL_Event) * 2) return false;
    auto nibble = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    auto* bytes = reinterpret_cast<unsigned char*>(&event);
    for (std::size_t i = 0; i < sizeof(SDL_Event); ++i) {
        const int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

// Serves both the header's "screen" and a frame's "s". The types are checked before get, and each
// side must lie in 1 to 16384; w and h may already be changed when the range check fails.
bool ScreenSize(const nlohmann::json& value, int& w, int& h) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() || !value[1].is_number_integer())
        return false;
    w = value[0].get<int>();
    h = value[1].get<int>();
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

}  // namespace

// Hashes the bytes of the running executable, so any rebuild that changes the binary is very
// likely to change the id. The static keeps the result, and the file is read on the first call
// only.
const std::string& BuildId() {
    static const std::string id = [] {
        std::uint64_t h = 1469598103934665603ull;
        std::ifstream in("/proc/self/exe", std::ios::binary);
        char buffer[1 << 16];
        while (in) {
            in.read(buffer, sizeof buffer);
            // The last read usually comes up short and ends the outer loop, but gcount still tells
            // how many bytes arrived: a file of 100000 bytes is hashed as 65536 and then 34464.
            for (std::streamsize i = 0; i < in.gcount(); ++i) {
                h ^= static_cast<unsigned char>(buffer[i]);
                h *= 1099511628211ull;
            }
        }
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return std::string(text);
    }();
    return id;
}

// The one filter for both directions: Note drops what it refuses and Read rejects a file that
// holds it. The long text event lies inside the keyboard range below, so it must be ruled out
// first.
bool Recorded(const SDL_Event& event) {
    const Uint32 t = event.type;
    // Text editing with a long text carries a pointer: never written.
    if (t == SDL_TEXTEDITING_EXT) return false;
    return t == SDL_WINDOWEVENT || (t >= SDL_KEYDOWN && t < SDL_MOUSEMOTION) ||
           (t >= SDL_MOUSEMOTION && t < SDL_JOYAXISMOTION) || (t >= SDL_JOYAXISMOTION && t < SDL_FINGERDOWN) ||
           (t >= SDL_FINGERDOWN && t < SDL_CLIPBOARDUPDATE);
}

// ---- writing ----

Recorder::~Recorder() { Close(); }

// Replaces an existing file and writes the header as its first line, where Read expects it. dump
// without an indent keeps it on one line.
bool Recorder::Open(const std::filesystem::path& path, const Header& header, std::string& error) {
    _file = std::fopen(path.c_str(), "w");
    if (!_file) {
        error = "cannot write the replay " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    const nlohmann::json line = {{"quillo", "replay"},       {"version", kVersion},  {"build", header.build},
                                 {"seed", header.seed},      {"args", header.args},
                                 {"screen", {header.width, header.height}}};
    const std::string text = line.dump() + "\n";
    std::fputs(text.c_str(), _file);
    // The header's size is the starting point for FrameStart, which writes a size only when it
    // differs from the last one written.
    _width = static_cast<float>(header.width);
    _height = static_cast<float>(header.height);
    _pending.reserve(64);
    return true;
}

void Recorder::Attach(engine::Engine& engine, engine::Input& input) {
    _engine = &engine;
    _input = &input;
    _hook = engine.AddHook(engine::LoopPhase::FrameStart, [this] { FrameStart(); }, kHookOrder);
}

// Does nothing without an open file, so RunPlay can pass every event here whether or not --record
// was given.
void Recorder::Note(const SDL_Event& event) {
    if (_file && Recorded(event)) _pending.push_back(event);
}

void Recorder::FrameStart() {
    if (!_file) return;
    // Hand-written so that a frame costs no JSON tree: {"t":..,"e":[..],"s":[..]}.
    char number[64];
    // Nine significant digits bring a float back exactly: 1/60 s is written as 0.0166666675 and
    // Read casts it to the same value.
    std::snprintf(number, sizeof number, "%.9g", static_cast<double>(engine::Time::UnscaledDelta()));
    _line.assign("{\"t\":").append(number);
    if (!_pending.empty()) {
        _line.append(",\"e\":[");
        for (std::size_t i = 0; i < _pending.size(); ++i) {
            if (i) _line.push_back(',');
            _line.push_back('"');
            AppendHex(_line, _pending[i]);
            _line.push_back('"');
        }
        _line.push_back(']');
        _pending.clear();
    }
    const glm::vec2 screen = _input->ScreenSize();
    if (screen.x != _width || screen.y != _height) {
        _width = screen.x;
        _height = screen.y;
        std::snprintf(number, sizeof number, ",\"s\":[%d,%d]", static_cast<int>(_width), static_cast<int>(_height));
        _line.append(number);
    }
    _line.append("}\n");
    std::fputs(_line.c_str(), _file);
    // A crash loses at most a second of the run.
    if (++_frames % 60 == 0) std::fflush(_file);
}

// Can be called again, as the destructor does after RunPlay's own call: the hook and the file are
// cleared once released. The engine is touched only while it is still the current one.
void Recorder::Close() {
    if (_engine && _hook && engine::Engine::Current() == _engine) _engine->RemoveHook(_hook);
    _hook = 0;
    if (_file) std::fclose(_file);
    _file = nullptr;
}

// ---- reading ----

bool Read(const std::filesystem::path& path, Header& header, std::vector<Frame>& frames, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    std::string text;
    long long number = 0;
    // Returns false so that a check can report and leave in one statement. The count goes up
    // before a line is parsed, so messages number lines from 1.
    auto fail = [&](const std::string& problem) {
        error = "line " + std::to_string(number) + ": " + problem;
        return false;
    };
    frames.clear();
    while (std::getline(in, text)) {
        ++number;
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (line.is_discarded() || !line.is_object()) return fail("not a JSON object (the file is damaged)");
        if (number == 1) {
            if (line.value("quillo", "") != "replay") return fail("not a quillo replay");
            if (!line.contains("version") || !line["version"].is_number_integer() ||
                line["version"].get<int>() != kVersion)
                return fail("a replay of another version (this program reads version " + std::to_string(kVersion) + ")");
            if (!line.contains("build") || !line["build"].is_string()) return fail("no \"build\"");
            if (!line.contains("seed") || !line["seed"].is_number_unsigned()) return fail("no \"seed\"");
            if (!line.contains("args") || !line["args"].is_array()) return fail("no \"args\"");
            if (!line.contains("screen") || !ScreenSize(line["screen"], header.width, header.height))
                return fail("\"screen\" is not [WIDTH, HEIGHT]");
            header.build = line["build"].get<std::string>();
            header.seed = line["seed"].get<std::uint64_t>();
            header.args.clear();
            for (const auto& a : line["args"]) {
                if (!a.is_string()) return fail("\"args\" holds a value that is not a string");
                header.args.push_back(a.get<std::string>());
            }
            continue;
        }
        Frame frame;
        if (!line.contains("t") || !line["t"].is_number()) return fail("a frame without its time \"t\"");
        const double seconds = line["t"].get<double>();
        // Both ends are allowed, and the negated comparison would refuse a NaN as well.
        if (!(seconds >= 0.0) || seconds > 10.0) return fail("a frame time out of range (0..10 s)");
        frame.seconds = static_cast<float>(seconds);
        if (line.contains("e")) {
            if (!line["e"].is_array()) return fail("\"e\" is not a list of events");
            for (const auto& e : line["e"]) {
                SDL_Event event{};
                if (!e.is_string() || !FromHex(e.get<std::string>(), event) || !Recorded(event))
                    return fail("an event that is not a recorded input event");
                frame.events.push_back(event);
            }
        }
        if (line.contains("s")) {
            int w = 0, h = 0;
            if (!ScreenSize(line["s"], w, h)) return fail("\"s\" is not [WIDTH, HEIGHT]");
            frame.screen = std::make_pair(w, h);
        }
        frames.push_back(std::move(frame));
    }
    // Only a file without a single line gets here with 0; a header alone is a valid replay with no
    // frames.
    if (number == 0) return fail("an empty file");
    return true;
}

// ---- playing ----

Player::Player(engine::Engine& engine, engine::Input& input, const std::vector<Frame>& frames)
    : _engine(engine), _input(input), _frames(frames) {
    _hook = engine.AddHook(
        engine::LoopPhase::FrameStart,
        [this] {
            // Past the last recorded frame the hook adds no more input. The frame's seconds are
            // not used here, so whoever steps the engine has to apply them.
            if (_next >= _frames.size()) return;
            const Frame& frame = _frames[_next++];
            // The size is set before the events, so they are handled with the screen size recorded
            // for that frame.
            if (frame.screen)
                _input.SetScreenSize({static_cast<float>(frame.screen->first), static_cast<float>(frame.screen->second)});
            for (const SDL_Event& e : frame.events) _input.HandleEvent(e);
        },
        kHookOrder);
}

// The hook's lambda holds this object, so it must be removed before the player is gone.
Player::~Player() {
    if (engine::Engine::Current() == &_engine) _engine.RemoveHook(_hook);
}

}  // namespace replay
