/*
 * Checks what the listeners of one authored event name against the component registry, the event
 * method tables and, when given, the template. Each listener passes through its type, then its
 * method and argument form, then its target. A bad type ends the checks for that listener, since
 * the later lookups depend on it, but a bad method still lets the target be checked. FormProblem
 * only words the fault, and CheckEventListeners picks the JSON pointer and hands both to the
 * reader.
 */
#include "engine/assets/event_check.h"


#include "engine/assets/component_registry.h"
#include "engine/assets/json_binder.h"
#include "engine/assets/object_path.h"
#include "engine/assets/template.h"
#include "engine/core/authored_event.h"

namespace engine {

namespace {

// The form problem of listener `l` calling `m` on `event`, or "".
std::string FormProblem(const EventListener& l, const EventMethod& m, const AuthoredEventBase& event,
                        bool& atArgument) {
    const std::string call = l.type + "." + l.method;
    const std::string takes = EventFormName(m.argument, m.objectName);
    // Tells the caller which key to blame: "argument" when the listener gives a constant, "method"
    // when it relies on what the event passes.
    atArgument = l.argument.kind != EventArgument::None;
    if (atArgument) {
        if (m.argument == EventArgument::None) return call + " takes no argument";
        if (m.argument == EventArgument::Object) return call + " takes " + takes + ", which only the event can pass";
        // A JSON 1 is read as an Int even where a float is meant, so a Float method takes it. The
        // reverse, 1.5 for an Int method, is refused.
        const bool fits = l.argument.kind == m.argument ||
                          (l.argument.kind == EventArgument::Int && m.argument == EventArgument::Float);
        if (!fits) return call + " takes " + takes + ", not " + EventArgumentName(l.argument.kind);
        return "";
    }
    if (m.argument == EventArgument::None) return "";
    // Two object arguments match only when their keys agree too, not merely because both are
    // objects.
    if (m.argument == event.argument &&
        (m.argument != EventArgument::Object || m.objectKey == event.objectKey))
        return "";
    if (event.argument == EventArgument::None)
        return m.argument == EventArgument::Object
                   ? call + " takes " + takes + ", which this event does not pass"
                   : call + " takes " + takes + ": give the listener an \"argument\"";
    return call + " takes " + takes + ", this event passes " + EventFormName(event.argument, event.objectName);
}

}  // namespace

// `pointer` must be that of the listener array, because the index is appended to it: "/onHit"
// gives "/onHit/0" for the first listener.
void CheckEventListeners(const AuthoredEventBase& event, const std::string& pointer, const Template* tmpl,
                         JsonReader& reader) {
    for (std::size_t i = 0; i < event.listeners.size(); ++i) {
        const EventListener& l = event.listeners[i];
        const std::string at = pointer + "/" + std::to_string(i);
        if (l.type.empty()) {
            reader.Report(at, "a listener needs a \"type\" (a component type, or GameObject)");
            continue;
        }
        const bool isObject = l.type == "GameObject";
        if (!isObject && !ComponentRegistry::Has(l.type)) {
            reader.Report(at + "/type", "unknown component type \"" + l.type + "\"");
            continue;
        }
        if (l.method.empty()) {
            reader.Report(at, "a listener needs a \"method\"");
        } else if (const EventMethod* m = EventMethods::Find(l.type, l.method)) {
            bool atArgument = false;
            const std::string problem = FormProblem(l, *m, event, atArgument);
            if (!problem.empty()) reader.Report(at + (atArgument ? "/argument" : "/method"), problem);
        } else {
            std::string list;
            for (const EventMethod& known : EventMethods::Of(l.type)) list += (list.empty() ? "" : ", ") + known.name;
            reader.Report(at + "/method", l.type + " has no event method \"" + l.method + "\"" +
                                              (list.empty() ? " (it has none)" : " (its methods: " + list + ")"));
        }

        const std::string& path = l.target.Path();
        if (path.empty()) {
            if (isObject) reader.Report(at, "a GameObject listener needs a \"target\"");
            continue;
        }
        // Without a template there is no object tree to search, and a GameObject listener needs no
        // component on its target.
        if (!tmpl || isObject) continue;
        std::string problem;
        // A missing object is reported where the template checks its object references.
        if (!ObjectPath::Check(*tmpl, path, l.target.Base(), problem)) continue;
        const ObjectRefBase anyComponent;
        // The component is checked by adding it to the path, so "#Door" with type "Light" is
        // looked up as "#Door:Light". This relies on a target without a ':' of its own, and
        // JsonReader::Listeners clears one that has it.
        if (!ObjectPath::Check(*tmpl, path + ":" + l.type, anyComponent, problem))
            reader.Report(at + "/type", "no " + l.type + " on \"" + path + "\"");
    }
}

}  // namespace engine
