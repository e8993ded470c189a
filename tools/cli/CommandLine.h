#pragma once

// The command line of this tree's programs, read one way for all of them:
//   --help (or -h)      prints the program's usage on stdout; exit 0
//   --name VALUE        an option with a value, also written --name=VALUE
//   --name              a switch
//   WORD                a positional argument, in the order they are declared
// Anything else (an unknown option, a missing or bad value, a missing or
// extra argument) is refused before the program does anything: one line on
// stderr that names what was wrong, and exit 2. Every argument that starts
// with '-' (but for a negative number) is taken as an option, also where a
// value is due, so that a mistyped option never becomes a file name.
//
// Plain C++: the engine's tools link no JUCE.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cli
{
inline constexpr int exitHelp = 0;
inline constexpr int exitBadUsage = 2;

// Takes an argument's text: true if it is one the program accepts (and then
// stores it where the program wants it).
using Accept = std::function<bool (const std::string& text)>;

// Accepts for the common kinds of value. Each stores the value in target.
Accept anyText (std::string& target);                                  // not empty
Accept number (double low, double high, double& target);              // 0.25, 1e-3
Accept oneOf (std::vector<std::string> choices, std::string& target); // exactly one of them

// Decimal digits alone, from low to high.
bool readWholeNumber (const std::string& text, long long low, long long high, long long& value);

template <typename Integer>
Accept wholeNumber (long long low, long long high, Integer& target)
{
    return [low, high, &target] (const std::string& text) {
        long long value = 0;
        if (! readWholeNumber (text, low, high, value))
            return false;
        target = static_cast<Integer> (value);
        return true;
    };
}

// "one of a, b or c", for the messages of a choice.
std::string describeChoices (const std::vector<std::string>& choices);

class CommandLine
{
public:
    // program: the name in messages; usage: the whole text --help prints.
    CommandLine (std::string program, std::string usage);

    // --name: sets target to true.
    CommandLine& flag (const std::string& name, bool& target);

    // --name VALUE; expected says what VALUE must be ("a whole number from 1
    // to 64"), for the message when accept refuses it.
    CommandLine& option (const std::string& name, const std::string& expected, Accept accept);

    // The next positional argument; label names it in messages ("the output
    // folder"). A required one must be given; an optional one may be left
    // out only with every positional after it.
    CommandLine& positional (const std::string& label, const std::string& expected, Accept accept, bool required);

    // Reads argv. Nothing: the program goes on. A number: the program ends at
    // once with it, the usage printed (0) or the argument refused (2).
    std::optional<int> parse (int argc, const char* const* argv) const;
    std::optional<int> parse (const std::vector<std::string>& args) const;

    // A refusal of the program's own (two options that do not go together, a
    // required option left out), said the same way; returns exitBadUsage.
    int refuse (const std::string& message) const;

    const std::string& usage() const { return usageText; }

private:
    struct Option
    {
        std::string name;
        std::string expected; // empty for a flag
        Accept accept;
        bool* flag = nullptr;
    };
    struct Positional
    {
        std::string label, expected;
        Accept accept;
        bool required;
    };

    const Option* find (const std::string& name) const;

    std::string programName, usageText;
    std::vector<Option> options;
    std::vector<Positional> positionals;
};
} // namespace cli
