#pragma once
// CharacterEvent: an authored event that passes a Character (the one who used, touched or entered
// something). Its listeners without a constant call methods that take a Character*:
//
//     CharacterEvent _onInteract;                       // b("_onInteract", _onInteract);
//     _onInteract.Raise(interacter);
//     static void Methods(engine::MethodList& m) { m("Greet", &Statue::Greet); }  // void Greet(Character*)
//
// Only declared here: Character must be complete where the event is bound or raised.
#include "engine/core/authored_event.h"

class Character;

using CharacterEvent = engine::AuthoredEvent<Character*>;
