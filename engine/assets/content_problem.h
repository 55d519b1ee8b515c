#pragma once
// ContentProblem: one fault found in authored content, located precisely.
//
// `file` is the content-relative path ("characters/knight.json"), `pointer` a JSON pointer into
// it ("/_teams/1/_selfLayer", empty for the whole document) and `message` says what was expected.
// ToString() gives the line the content checker prints:
//     content/setup.json: /_teams/1/_selfLayer: expected an integer
#include <string>
#include <string_view>

namespace engine {

struct ContentProblem {
    std::string file;
    std::string pointer;
    std::string message;

    // "file: pointer: message" ("file: message" when the pointer is empty).
    std::string ToString() const {
        std::string s = file;
        s += ": ";
        if (!pointer.empty()) {
            s += pointer;
            s += ": ";
        }
        s += message;
        return s;
    }
};

// Escapes one reference token of a JSON pointer ("~" → "~0", "/" → "~1").
inline std::string EscapePointerToken(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    for (char c : token) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
