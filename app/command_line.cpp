/*
 * Sorts argv into positional words and flag values in one pass, then converts the stored text when
 * a typed accessor asks for it. A bad argument does not stop the reading: it is added to one error
 * list, which the conversions extend too. Callers should therefore look at Errors() after their
 * last conversion.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

CommandLine::CommandLine(int argc, char** argv, const std::vector<std::string>& valueFlags,
                         const std::vector<std::string>& switches) {
    auto isIn = [](const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    // Index 0 is skipped. The commands pass an argv whose first entry is their own name, so
    // RunCloud finds "sync" as word 0.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "--" and single-dash text such as "-5" count as positional words.
        if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
            std::string name = arg, value;
            bool inlineValue = false;
            // Splits at the first '=' only: "--data=a=b" gives the value "a=b".
            if (auto eq = arg.find('='); eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                inlineValue = true;
            }
            if (isIn(valueFlags, name)) {
                if (!inlineValue) {
                    if (i + 1 >= argc) {
                        _errors.push_back(name + " needs a value");
                        continue;
                    }
                    // The next argument is taken as it is, even with a leading dash: "--hero -1"
                    // stores "-1", which Int then refuses. When a flag is repeated, the last value
                    // wins.
                    value = argv[++i];
                }
                _values[name] = value;
            } else if (isIn(switches, name) && !inlineValue) {
                // The empty text only makes Has() true. A switch with a value, such as
                // "--autoplay=1", is reported as unknown.
                _values[name] = "";
            } else {
                _errors.push_back("unknown option " + name);
            }
        } else {
            _positional.push_back(arg);
        }
    }
}

std::optional<std::string> CommandLine::Value(const std::string& flag) const {
    auto it = _values.find(flag);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

std::string CommandLine::ValueOr(const std::string& flag, const std::string& fallback) const {
    auto v = Value(flag);
    return v ? *v : fallback;
}

double CommandLine::Float(const std::string& flag, double fallback) {
    auto v = Value(flag);
    if (!v) return fallback;
    char* end = nullptr;
    const double out = std::strtod(v->c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end short of the text's
    // end and is refused. Empty text needs its own test, as end then equals both start and end.
    if (v->empty() || end != v->c_str() + v->size()) {
        _errors.push_back(flag + ": not a number: " + *v);
        return fallback;
    }
    return out;
}

bool CommandLine::Size(const std::string& flag, int& w, int& h) {
    auto v = Value(flag);
    if (!v) return false;
    const auto x = v->find('x');
    if (x == std::string::npos) {
        _errors.push_back(flag + ": expected WIDTHxHEIGHT (each 1..2147483647), got " + *v);
        return false;
    }
    const std::string ws = v->substr(0, x), hs = v->substr(x + 1);
    // For "1280x720" the parts are "1280" and "720". The pointer checks below refuse leftovers
    // such as "720x2". w and h may already be written when this returns false, so use them only on
    // true.
    auto [p1, e1] = std::from_chars(ws.data(), ws.data() + ws.size(), w);
    auto [p2, e2] = std::from_chars(hs.data(), hs.data() + hs.size(), h);
    if (e1 != std::errc() || e2 != std::errc() || p1 != ws.data() + ws.size() ||
        p2 != hs.data() + hs.size() || w <= 0 || h <= 0) {
        _errors.push_back(flag + ": expected WIDTHxHEIGHT (each 1..2147483647), got " + *v);
        return false;
    }
    return true;
}
