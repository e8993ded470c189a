/*
 * Implements the argument reader declared in CommandLine.h and the value checkers it is fed. The
 * program first declares its flags, options and positionals, each with an Accept that both checks
 * a value's text and stores it in the program's own variable. parse then walks the arguments once,
 * left to right, handing each value to its Accept as it goes. The first refusal stops the walk
 * with exitBadUsage, and targets set by earlier arguments keep their values. --help met before any
 * refusal prints the usage and ends with exitHelp.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <utility>

namespace cli
{
bool readWholeNumber (const std::string& text, long long low, long long high, long long& value)
{
    // Only digits pass, so a sign, a blank or an empty text is refused before from_chars.
    // from_chars reports a value too big for long long as an error, and the range check follows
    // it.
    if (text.empty() || text.find_first_not_of ("0123456789") != std::string::npos)
        return false;
    long long v = 0;
    const auto end = text.data() + text.size();
    const auto [stop, error] = std::from_chars (text.data(), end, v);
    if (error != std::errc() || stop != end || v < low || v > high)
        return false;
    value = v;
    return true;
}

Accept anyText (std::string& target)
{
    return [&target] (const std::string& text) {
        if (text.empty())
            return false;
        target = text;
        return true;
    };
}

Accept number (double low, double high, double& target)
{
    return [low, high, &target] (const std::string& text) {
        // from_chars, not strtod: the same reading in every locale, and no
        // "inf", "0x1p3" or leading blanks. A leading '+' is let through.
        if (text.empty() || text.find_first_not_of ("0123456789.eE+-") != std::string::npos)
            return false;
        // from_chars takes no leading '+', so a single one is skipped: "+2.5" reads as 2.5. "+",
        // "+-1" and "++1" are left to from_chars, which refuses them.
        const bool plus = text[0] == '+' && text.size() > 1 && text[1] != '-' && text[1] != '+';
        double v = 0.0;
        const auto end = text.data() + text.size();
        const auto [stop, error] = std::from_chars (text.data() + (plus ? 1 : 0), end, v);
        // The whole text must be read: "1e" stops after "1" and is refused. A value outside
        // low..high is refused too, and target is then left untouched.
        if (error != std::errc() || stop != end || ! std::isfinite (v) || v < low || v > high)
            return false;
        target = v;
        return true;
    };
}

Accept oneOf (std::vector<std::string> choices, std::string& target)
{
    // choices are moved into the lambda, so it keeps its own copy; the match is exact and
    // case-sensitive.
    return [choices = std::move (choices), &target] (const std::string& text) {
        for (const auto& c : choices)
            if (c == text)
            {
                target = text;
                return true;
            }
        return false;
    };
}

std::string describeChoices (const std::vector<std::string>& choices)
{
    std::string text;
    for (size_t i = 0; i < choices.size(); ++i)
        text += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    return choices.size() > 1 ? "one of " + text : text;
}

CommandLine::CommandLine (std::string program, std::string usage)
    : programName (std::move (program)), usageText (std::move (usage))
{
}

CommandLine& CommandLine::flag (const std::string& name, bool& target)
{
    // A flag has no expected text or accept; its non-null flag pointer is what parse tests to tell
    // it from an option with a value.
    options.push_back ({ name, {}, {}, &target });
    return *this;
}

CommandLine& CommandLine::option (const std::string& name, const std::string& expected, Accept accept)
{
    options.push_back ({ name, expected, std::move (accept), nullptr });
    return *this;
}

CommandLine& CommandLine::positional (const std::string& label, const std::string& expected, Accept accept, bool required)
{
    positionals.push_back ({ label, expected, std::move (accept), required });
    return *this;
}

// A linear search by the name without its leading dashes; if two options share a name, the first
// one declared wins.
const CommandLine::Option* CommandLine::find (const std::string& name) const
{
    for (const auto& o : options)
        if (o.name == name)
            return &o;
    return nullptr;
}

int CommandLine::refuse (const std::string& message) const
{
    std::cerr << programName << ": " << message << "\n"
              << "Run '" << programName << " --help' for its usage.\n";
    return exitBadUsage;
}

std::optional<int> CommandLine::parse (int argc, const char* const* argv) const
{
    std::vector<std::string> args;
    // argv[0], the program's own path, is left out.
    for (int i = 1; i < argc; ++i)
        args.emplace_back (argv[i]);
    return parse (args);
}

std::optional<int> CommandLine::parse (const std::vector<std::string>& args) const
{
    // "-0.5" is a (refused) number, not an option.
    const auto looksLikeOption = [] (const std::string& a) {
        // A lone "-" is not an option, so it goes to a positional; "-5" and "-.5" also go on as
        // values.
        return a.size() > 1 && a[0] == '-' && ! (a[1] == '.' || (a[1] >= '0' && a[1] <= '9'));
    };
    size_t nextPositional = 0;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // The help check comes first at each argument, but the arguments before it have already
        // been read, so "--bogus --help" is refused rather than answered with the usage.
        if (arg == "--help" || arg == "-h")
        {
            std::cout << usageText << std::flush;
            return exitHelp;
        }
        if (looksLikeOption (arg))
        {
            // Only long options (and -h) exist; "-x" is as unknown as "--x".
            const auto equals = arg.find ('=');
            const std::string spelled = arg.substr (0, equals);
            // Only a spelling with two dashes is looked up, by its part before any '='; "-x" and
            // "--x" both end here as unknown.
            const Option* o = arg.rfind ("--", 0) == 0 ? find (spelled.substr (2)) : nullptr;
            if (o == nullptr)
                return refuse ("unknown option " + spelled);
            if (o->flag != nullptr)
            {
                // "--quiet=yes" is refused for a flag rather than having its value ignored.
                if (equals != std::string::npos)
                    return refuse (spelled + " takes no value");
                *o->flag = true;
                continue;
            }
            std::string value;
            // "--out=a=b" splits at the first '=', giving "a=b". Without '=', the next argument is
            // taken unless it looks like an option, so "--out --quiet" is refused as missing its
            // value.
            if (equals != std::string::npos)
                value = arg.substr (equals + 1);
            else if (i + 1 < args.size() && ! looksLikeOption (args[i + 1]))
                value = args[++i];
            else
                return refuse (spelled + " needs a value: " + o->expected);
            if (! o->accept (value))
                return refuse (spelled + " takes " + o->expected + ", not '" + value + "'");
            continue;
        }
        // Positionals are filled in the order they were declared; one argument more than were
        // declared is refused.
        if (nextPositional == positionals.size())
            return refuse ("unexpected argument '" + arg + "'");
        const auto& p = positionals[nextPositional++];
        if (! p.accept (arg))
            return refuse (p.label + " takes " + p.expected + ", not '" + arg + "'");
    }
    // Only positionals that were never reached are checked, so an optional one can be left out
    // only at the end.
    for (size_t k = nextPositional; k < positionals.size(); ++k)
        if (positionals[k].required)
            return refuse ("missing " + positionals[k].label + ": " + positionals[k].expected);
    return std::nullopt;
}
} // namespace cli
