/*
 * Binds the two click sounds to the keys authored data uses.
 */
#include "game/core/button_sound.h"

void ButtonSound::Fields(engine::Binder& b) {
    b("_submitSound", _submitSound);
    b("_disabledSound", _disabledSound);
}
