#pragma once
// A small command-line reader for the quillo program: positional words and --flags with values.
#include <charconv>
#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CommandLine {
public:
    // `valueFlags` lists the flags that take a value ("--seed 3" or "--seed=3"); any other flag is a
    // switch. Unknown flags are collected in Errors().
    CommandLine(int argc, char** argv, const std::vector<std::string>& valueFlags,
                const std::vector<std::string>& switches);

    const std::vector<std::string>& Positional() const { return _positional; }
    bool Has(const std::string& flag) const { return _values.count(flag) > 0; }
    std::optional<std::string> Value(const std::string& flag) const;
    std::string ValueOr(const std::string& flag, const std::string& fallback) const;
    // An integer flag read in its own type T and held to [min, max]: a malformed number, or one
    // outside the range (also one beyond T itself, which is never wrapped), is recorded in Errors()
    // as "FLAG: VALUE is out of range (MIN..MAX)" and the fallback returned.
    template <std::integral T>
    T Int(const std::string& flag, T fallback, T min = std::numeric_limits<T>::min(),
          T max = std::numeric_limits<T>::max()) {
        auto v = Value(flag);
        if (!v) return fallback;
        const std::string& text = *v;
        T out{};
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        const bool whole = ptr == text.data() + text.size();
        // from_chars refuses a sign on an unsigned type: "-5" is then a number out of range.
        const bool negativeForUnsigned = std::is_unsigned_v<T> && text.size() > 1 && text[0] == '-' &&
                                         text.find_first_not_of("0123456789", 1) == std::string::npos;
        if ((ec == std::errc() && whole && (out < min || out > max)) || (ec == std::errc::result_out_of_range && whole) ||
            negativeForUnsigned) {
            _errors.push_back(flag + ": " + text + " is out of range (" + std::to_string(min) + ".." +
                              std::to_string(max) + ")");
            return fallback;
        }
        if (ec != std::errc() || !whole) {
            _errors.push_back(flag + ": not a whole number: " + text + " (the range is " + std::to_string(min) + ".." +
                              std::to_string(max) + ")");
            return fallback;
        }
        return out;
    }
    double Float(const std::string& flag, double fallback);
    // Parses "WxH"; false (and an error) when malformed.
    bool Size(const std::string& flag, int& w, int& h);

    const std::vector<std::string>& Errors() const { return _errors; }

private:
    std::vector<std::string> _positional;
    std::map<std::string, std::string> _values;
    std::vector<std::string> _errors;
};
