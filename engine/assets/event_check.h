#pragma once
// The content check of authored events (engine/core/authored_event.h). For every listener:
//  - "type" names a registered component type (or "GameObject") and "method" one of its event
//    methods (engine/core/event_methods.h);
//  - the method's form fits: a constant for a method that takes one, of its form (an integer is
//    accepted for a float); without a constant, the method takes nothing or exactly what the
//    event passes;
//  - inside a template, the target object (whose path the template checks as an object reference)
//    holds a component of "type"; without a target the type is looked up in the scene at run time,
//    which content cannot check.
// Each problem is reported at the JSON pointer of the faulty key.
#include <string>

namespace engine {

class JsonReader;
class Template;
struct AuthoredEventBase;

// Checks the listeners of `event`, read at `pointer` of the reader's file; `tmpl` is the template
// the event belongs to (null: no target can be checked). Problems go to `reader`.
void CheckEventListeners(const AuthoredEventBase& event, const std::string& pointer, const Template* tmpl,
                         JsonReader& reader);

}  // namespace engine
