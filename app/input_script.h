#pragma once
// InputScript: the player's input scripted on the command line for the headless commands (`sim`
// and `shot` take the same flags and so play the same run): --press, --walk, --drag and --skills
// (the syntax is at the top of input_script.cpp and in `quillo --help`).
#include <memory>
#include <string>

class CommandLine;
namespace engine {
class Engine;
class Input;
}  // namespace engine

class InputScript {
public:
    // The value flags it reads.
    static constexpr const char* kFlags[] = {"--press", "--walk", "--drag", "--skills"};

    InputScript();
    ~InputScript();
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    // Reads the flags; `length` is the time of the last frame (a press or a start after it is an
    // error). False, with the reason, on a malformed item.
    bool Parse(const CommandLine& args, const engine::Input& input, float length, std::string& error);
    // From the next frame on, feeds the input before each frame and hands over the skills after the
    // first; the hooks go with the script.
    void Attach(engine::Engine& engine, engine::Input& input);
    // Why a --skills name could not be taken ("" when all were).
    const std::string& SkillError() const;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};
