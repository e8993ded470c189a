#include "RenderOptions.h"

const juce::StringArray& renderParameterNames()
{
    static const juce::StringArray names { "onBypass", "chorusType", "rate", "rateSync", "depth",
                                           "mix", "level", "stereo", "sync" };
    return names;
}

namespace
{
bool parseNumber (const juce::String& text, double low, double high, double& value)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789.+-eE"))
        return false;
    value = t.getDoubleValue();
    return std::isfinite (value) && value >= low && value <= high;
}
} // namespace

juce::String renderUsage()
{
    return "Usage: tonvale-render [options] --out FILE.wav\n"
           "\n"
           "Renders a WAV file through the Tonvale QR5172 VST3 module.\n"
           "\n"
           "Files:\n"
           "  --in FILE.wav        input (mono or stereo WAV); without it a test signal is generated\n"
           "  --out FILE.wav       output (stereo, 24-bit WAV); required\n"
           "  --plugin PATH        the TonvaleQR5172.vst3 bundle, or the 2.4-interface module (.so, .dll)\n"
#ifdef _WIN32
           "                       (default: the one built with this tool, then the VST3 folder of\n"
           "                       Common Files)\n"
#else
           "                       (default: the one built with this tool, then ~/.vst3/TonvaleQR5172.vst3)\n"
#endif
           "  --seconds S          length of the generated signal (default 8)\n"
           "  --sample-rate HZ     rate of the generated signal (default 48000)\n"
           "  --block N            block size handed to the plug-in (default 512)\n"
           "\n"
           "Plug-in parameters, by name:\n"
           "  --chorusType T       Ensemble, Dimension or Tribunal (or 0, 1, 2)\n"
           "  --rate V             free LFO rate, 0 to 1\n"
           "  --rateSync NOTE      synced note value: 8/1 4/1 2/1 1/1 1/2D 1/2 1/2T 1/4D 1/4 1/4T\n"
           "                       1/8D 1/8 1/8T 1/16D 1/16 1/16T 1/32D 1/32 1/32T\n"
           "  --depth V, --mix V, --level V   0 to 1\n"
           "  --stereo on|off, --sync on|off, --onBypass on|off (off: the dry signal)\n"
           "  --tempo BPM          host tempo for --sync on (default 120)\n"
           "\n"
           "Options take their value as the next argument or after '=' (--rate=0.3).\n"
           "Exit codes: 0 done, 2 bad option, 3 bad input file, 4 plug-in does not load,\n"
           "5 output not written.\n";
}

bool parseRenderOptions (const juce::StringArray& args, RenderOptions& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        auto arg = args[i];
        if (arg == "-h" || arg == "--help")
        {
            options.help = true;
            continue;
        }
        if (! arg.startsWith ("--"))
        {
            error = "unexpected argument '" + arg + "'";
            return false;
        }

        juce::String name = arg.substring (2), value;
        if (name.containsChar ('='))
        {
            value = name.fromFirstOccurrenceOf ("=", false, false);
            name = name.upToFirstOccurrenceOf ("=", false, false);
        }
        else if (i + 1 < args.size())
        {
            value = args[++i];
        }
        else
        {
            error = "option --" + name + " needs a value";
            return false;
        }

        double number = 0.0;
        if (name == "in")
            options.input = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (name == "out")
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (name == "plugin")
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (name == "seconds")
        {
            if (! parseNumber (value, 0.001, 3600.0, number))
            {
                error = "--seconds takes a length from 0.001 to 3600, not '" + value + "'";
                return false;
            }
            options.seconds = number;
        }
        else if (name == "sample-rate")
        {
            if (! parseNumber (value, 8000.0, 384000.0, number))
            {
                error = "--sample-rate takes a rate from 8000 to 384000 Hz, not '" + value + "'";
                return false;
            }
            options.sampleRate = number;
        }
        else if (name == "block")
        {
            if (! parseNumber (value, 1.0, 8192.0, number) || number != std::floor (number))
            {
                error = "--block takes a whole number of samples from 1 to 8192, not '" + value + "'";
                return false;
            }
            options.blockSize = (int) number;
        }
        else if (name == "tempo")
        {
            if (! parseNumber (value, 1.0, 999.0, number))
            {
                error = "--tempo takes beats per minute from 1 to 999, not '" + value + "'";
                return false;
            }
            options.tempo = number;
        }
        else if (renderParameterNames().contains (name))
        {
            // The value is checked against the loaded plug-in's parameter.
            options.parameters.emplace_back (name, value);
        }
        else
        {
            error = "unknown option --" + name + " (see --help)";
            return false;
        }
    }

    if (! options.help && options.output == juce::File())
    {
        error = "no output file: give --out FILE.wav";
        return false;
    }
    return true;
}
