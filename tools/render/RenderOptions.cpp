/*
 * Turns the render tool's command line into a RenderOptions, and refuses any bad value before a
 * module is loaded. Fixed options are registered with validators from the command-line library,
 * and these write straight into the options. Each plug-in parameter gets a validator built from
 * renderParameterChoices, which isParameterValue and expectedValue both consult, so the accepted
 * texts and the refusal message stay in step. Accepted parameters are stored as unconverted
 * name/text pairs in the order given. After parsing, a missing --out is refused separately,
 * because no validator runs for an option that never appears.
 */
#include "RenderOptions.h"

#include "CommandLine.h"

namespace
{
// The plug-in's parameters, in the order of its own list.
const char* const parameterNames[] = { "onBypass", "chorusType", "rate", "rateSync", "depth", "mix", "level", "stereo", "sync" };

// The value a switch takes, as the renderer has always read it.
bool isSwitchText (const juce::String& t)
{
    // Switches accept these six words in any letter case, so "ON", "True" and "1" all pass; the
    // text is only checked here, not converted.
    for (const char* word : { "on", "off", "true", "false", "1", "0" })
        if (t.equalsIgnoreCase (word))
            return true;
    return false;
}

// What the parameter's option takes, for the refusal's message, and whether
// text is one of those values.
juce::String expectedValue (const juce::String& name)
{
    const auto choices = renderParameterChoices (name);
    // Two choices mean a switch, the same rule isParameterValue uses.
    if (choices.size() == 2)
        return "on or off";
    // For chorusType the three names are followed by " (or 0 to 2)", the highest index being the
    // choice count minus one.
    if (choices.size() > 2)
    {
        std::vector<std::string> names;
        for (const auto& c : choices)
            names.push_back (c.toStdString());
        return juce::String (cli::describeChoices (names)) + " (or 0 to " + juce::String (choices.size() - 1) + ")";
    }
    // Names with no choices, including unknown ones, fall back to the 0-to-1 number text.
    return "a number from 0 to 1";
}

bool isParameterValue (const juce::String& name, const juce::String& text)
{
    const auto t = text.trim();
    const auto choices = renderParameterChoices (name);
    if (choices.size() == 2)
        return isSwitchText (t);
    if (choices.size() > 2)
    {
        // All-digit text is read as an index of at most three digits, so for rateSync "18" passes
        // while "19" and "0018" are refused.
        if (t.isNotEmpty() && t.containsOnly ("0123456789"))
            return t.length() < 4 && t.getIntValue() < choices.size();
        // Otherwise a choice's name is matched ignoring case, so "dimension" passes; the stored
        // pair keeps the user's own spelling.
        for (const auto& c : choices)
            if (c.equalsIgnoreCase (t))
                return true;
        return false;
    }
    double v = 0.0;
    // Plain numbers reuse the library's 0-to-1 check; v is only a scratch target, and its parsed
    // value is discarded.
    return cli::number (0.0, 1.0, v) (t.toStdString());
}

cli::Accept file (juce::File& target)
{
    // The lambda holds target by reference, so the RenderOptions must outlive parsing; non-empty
    // text is resolved against the working directory at the moment of parsing.
    return [&target] (const std::string& text) {
        if (text.empty())
            return false;
        target = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (text.c_str()));
        return true;
    };
}

const char* const usage =
    "Usage: tonvale-render [options] --out FILE.wav\n"
    "\n"
    "Renders a WAV file through the Tonvale QR5172 VST3 module (or its\n"
    "2.4-interface module), loaded with JUCE's own hosting; no display needed.\n"
    "\n"
    "Files:\n"
    "  --in FILE.wav      input, a mono or stereo WAV file at 8000 to 384000 Hz;\n"
    "                     without it a test signal is generated\n"
    "  --out FILE.wav     output, a stereo 24-bit WAV file at the input's rate\n"
    "                     (required); written whole or not at all\n"
    "  --plugin PATH      the TonvaleQR5172.vst3 bundle, or the 2.4-interface module\n"
    "                     (a .so or .dll file); default: the bundle built with this\n"
#ifdef _WIN32
    "                     tool, then Common Files\\VST3\\TonvaleQR5172.vst3\n"
#else
    "                     tool, then ~/.vst3/TonvaleQR5172.vst3\n"
#endif
    "\n"
    "Test signal and host:\n"
    "  --seconds S        length of the generated signal, 0.001 to 3600 (default 8)\n"
    "  --sample-rate HZ   rate of the generated signal, 8000 to 384000 (default 48000);\n"
    "                     with --in, the file's own rate\n"
    "  --block N          samples the plug-in is handed per call, 1 to 8192\n"
    "                     (default 512; the last call of a file may get fewer)\n"
    "  --tempo BPM        host tempo, for --sync on, 1 to 999 (default 120)\n"
    "\n"
    "Plug-in parameters, by name; one not given keeps the plug-in's default:\n"
    "  --chorusType T     Ensemble, Dimension or Tribunal, or 0, 1, 2 (default Ensemble)\n"
    "  --rate V           free LFO rate (with --sync off), 0 to 1: (81^V - 1) / 4 Hz,\n"
    "                     at least 0.01 Hz; 0.25 is 0.5 Hz, 0.5 is 2 Hz, 0.75 is 6.5 Hz,\n"
    "                     1 is 20 Hz (default 0.2, 0.35 Hz)\n"
    "  --rateSync NOTE    with --sync on, one LFO cycle per note value at --tempo:\n"
    "                     8/1 4/1 2/1 1/1 1/2D 1/2 1/2T 1/4D 1/4 1/4T 1/8D 1/8 1/8T\n"
    "                     1/16D 1/16 1/16T 1/32D 1/32 1/32T, or 0 to 18 (default 1/1)\n"
    "  --depth V          sweep of the delay lines, 0 to 1 (default 0.2)\n"
    "  --mix V            dry to chorused, 0 to 1 (default 0.5)\n"
    "  --level V          output level, 0 to 1 (default 0.5)\n"
    "  --stereo on|off    the chorus spread across the stereo field (default off)\n"
    "  --sync on|off      the LFO rate locked to --tempo by --rateSync (default off)\n"
    "  --onBypass on|off  on: the effect; off: the dry signal (default on)\n"
    "\n"
    "  --help, -h         this text\n"
    "\n"
    "An option takes its value as the next argument or after '=' (--rate=0.3).\n"
    "Every option is checked before the module is loaded.\n"
    "Exit codes: 0 done, 2 bad option, 3 bad input file, 4 plug-in missing or not\n"
    "loading, 5 output not written.\n";
} // namespace

juce::StringArray renderParameterChoices (const juce::String& name)
{
    // A switch lists "off" before "on", so its index 0 is off and 1 is on; any other name gets no
    // choices and is treated as a number from 0 to 1.
    if (name == "chorusType")
        return { "Ensemble", "Dimension", "Tribunal" };
    if (name == "rateSync")
        return { "8/1", "4/1", "2/1", "1/1", "1/2D", "1/2", "1/2T", "1/4D", "1/4", "1/4T",
                 "1/8D", "1/8", "1/8T", "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T" };
    if (name == "onBypass" || name == "stereo" || name == "sync")
        return { "off", "on" };
    return {};
}

std::optional<int> parseRenderOptions (int argc, const char* const* argv, RenderOptions& options)
{
    cli::CommandLine commandLine ("tonvale-render", usage);
    commandLine.option ("in", "a WAV file", file (options.input))
        .option ("out", "a WAV file to write", file (options.output))
        .option ("plugin", "a module's path", file (options.plugin))
        .option ("seconds", "a length in seconds from 0.001 to 3600", cli::number (0.001, 3600.0, options.seconds))
        .option ("sample-rate", "a rate in Hz from 8000 to 384000", cli::number (8000.0, 384000.0, options.sampleRate))
        .option ("block", "a whole number of samples from 1 to 8192", cli::wholeNumber (1, 8192, options.blockSize))
        .option ("tempo", "beats per minute from 1 to 999", cli::number (1.0, 999.0, options.tempo));
    // Each accepted parameter option appends a pair, so giving --rate twice leaves two pairs; name
    // points into the static array, so capturing the pointer by value stays valid.
    for (const char* name : parameterNames)
        commandLine.option (name, expectedValue (name).toStdString(), [&options, name] (const std::string& text) {
            const auto value = juce::String::fromUTF8 (text.c_str());
            if (! isParameterValue (name, value))
                return false;
            options.parameters.emplace_back (name, value);
            return true;
        });

    // A code from parse, for help or a refusal, is passed straight back to the caller.
    if (auto code = commandLine.parse (argc, argv))
        return code;
    // A default juce::File means --out never appeared, since the file validator refuses empty
    // text.
    if (options.output == juce::File())
        return commandLine.refuse ("no output file: give --out FILE.wav");
    return std::nullopt;
}
