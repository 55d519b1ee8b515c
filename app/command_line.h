#pragma once
// A small command-line reader for the quillo program: positional words and --flags with values.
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
    // Numeric values; a malformed number is recorded in Errors() and the fallback returned.
    long long Int(const std::string& flag, long long fallback);
    double Float(const std::string& flag, double fallback);
    // Parses "WxH"; false (and an error) when malformed.
    bool Size(const std::string& flag, int& w, int& h);

    const std::vector<std::string>& Errors() const { return _errors; }

private:
    std::vector<std::string> _positional;
    std::map<std::string, std::string> _values;
    std::vector<std::string> _errors;
};
