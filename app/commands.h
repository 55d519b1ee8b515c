#pragma once
// The subcommands of the quillo program. Each returns the process exit code.
class CommandLine;

int RunContentCheck(int argc, char** argv);
int RunSim(int argc, char** argv);
int RunPlay(int argc, char** argv);
int RunSave(int argc, char** argv);
int RunLevel(int argc, char** argv);
int RunShot(int argc, char** argv);
int RunCloud(int argc, char** argv);
int RunReplay(int argc, char** argv);

#include <string>
// True when a window can be shown: a display to open it on. False, with the reason, when the
// game would run invisibly (no display, or SDL's offscreen or dummy video driver chosen).
bool WindowAvailable(std::string& reason);

#include <memory>
namespace engine {
class GlRenderer;
class Window;
}  // namespace engine
// The renderer for a game window, drawing the content under `contentRoot`; null (the reason
// printed) when it cannot start.
std::unique_ptr<engine::GlRenderer> CreateWindowRenderer(const engine::Window& window, const std::string& contentRoot);
