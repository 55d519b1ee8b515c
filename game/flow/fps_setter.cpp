/*
 * Hands the authored rate, 60 unless set, to the engine on start.
 */
#include "game/flow/fps_setter.h"

#include "engine/core/binder.h"
#include "engine/core/time.h"

void FpsSetter::Fields(engine::Binder& b) { b("_defaultFps", _defaultFps); }

void FpsSetter::Start() { engine::Time::SetTargetFrameRate(_defaultFps); }
