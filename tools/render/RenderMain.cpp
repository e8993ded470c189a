// tonvale-render: renders a WAV file through the Tonvale QR5172 VST3 module.
#include "RenderOptions.h"
#include "TestSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>

namespace
{
// Prints the message with the tool's prefix and returns code, so callers can write return fail
// (...).
int fail (RenderExitCode code, const juce::String& message)
{
    std::cerr << "tonvale-render: " << message << std::endl;
    return code;
}

// A host play head with a fixed tempo, playing from the start.
struct RenderPlayHead : juce::AudioPlayHead
{
    // Starting values only; render overwrites both from the options before playback.
    double bpm = 120.0;
    double sampleRate = 48000.0;
    juce::int64 position = 0;

    // Reports a transport that is always playing, at position. Quarter notes are seconds times bpm
    // / 60: position 48000 at 48000 Hz and 120 bpm is one second, which is ppq 2.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeInSamples (position);
        info.setTimeInSeconds ((double) position / sampleRate);
        info.setPpqPosition ((double) position / sampleRate * bpm / 60.0);
        info.setIsPlaying (true);
        return info;
    }
};

// Prefers the build's own module when the build defines its path and the module exists. Otherwise
// it returns the platform's install location, which may not exist either; loadPlugin reports that
// case.
juce::File defaultPlugin()
{
#ifdef TONVALE_BUILT_VST3
    const juce::File built (TONVALE_BUILT_VST3);
    if (built.exists())
        return built;
#endif
#ifdef _WIN32
    // Where the installer puts it: Common Files\VST3.
    return juce::File (juce::SystemStats::getEnvironmentVariable ("CommonProgramFiles", "C:\\Program Files\\Common Files"))
        .getChildFile ("VST3").getChildFile ("TonvaleQR5172.vst3");
#else
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/TonvaleQR5172.vst3");
#endif
}

// Matches the whole name, up to 100 characters, exactly. The first parameter with that name wins,
// and nullptr comes back when none has it.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

// The normalised value for an option's text: a choice by its name (or index),
// a switch by on/off, anything else as a number from 0 to 1.
// The 2.4 interface carries no steps or choice names, so for a module loaded
// through it the switches and choices are taken from the plug-in's own layout.
bool valueFor (juce::AudioProcessorParameter& p, const juce::String& text, float& value, juce::String& expected)
{
    int steps = p.getNumSteps();
    const auto t = text.trim();
    // A boolean, or a count under 100 steps, is used as reported. Otherwise renderParameterChoices
    // is asked by name (up to 64 characters); fewer than two names lead to the plain number path.
    const bool describesSteps = p.isBoolean() || steps < 100;
    const auto fallbackChoices = describesSteps ? juce::StringArray() : renderParameterChoices (p.getName (64));
    if (fallbackChoices.size() > 2)
    {
        // A choice is taken by its name, ignoring case, or by its plain index. With three choices,
        // "1" or the second name gives 0.5.
        for (int k = 0; k < fallbackChoices.size(); ++k)
            if (fallbackChoices[k].equalsIgnoreCase (t) || (t.containsOnly ("0123456789") && t.isNotEmpty() && t.getIntValue() == k))
            {
                value = (float) k / (float) (fallbackChoices.size() - 1);
                return true;
            }
        expected = "one of " + fallbackChoices.joinIntoString (", ");
        return false;
    }
    // Exactly two names from the layout make the parameter a switch.
    if (fallbackChoices.size() == 2)
        steps = 2;
    if (p.isBoolean() || steps == 2)
    {
        expected = "on or off";
        if (t.equalsIgnoreCase ("on") || t.equalsIgnoreCase ("true") || t == "1")
            value = 1.0f;
        else if (t.equalsIgnoreCase ("off") || t.equalsIgnoreCase ("false") || t == "0")
            value = 0.0f;
        else
            return false;
        return true;
    }
    // Names are read from the parameter at each step's normalised value, k / (steps - 1), so
    // choices match however the plug-in names them; the list also serves as the error text.
    if (steps > 2 && steps < 100)
    {
        juce::StringArray names;
        for (int k = 0; k < steps; ++k)
        {
            const float v = (float) k / (float) (steps - 1);
            names.add (p.getText (v, 100));
            if (names[k].equalsIgnoreCase (t) || (t.containsOnly ("0123456789") && t.isNotEmpty() && t.getIntValue() == k))
            {
                value = v;
                return true;
            }
        }
        expected = "one of " + names.joinIntoString (", ");
        return false;
    }
    expected = "a number from 0 to 1";
    // Filtering the characters refuses words before conversion, and values outside 0 to 1 are
    // refused rather than clamped.
    if (t.isEmpty() || ! t.containsOnly ("0123456789.+-eE"))
        return false;
    const double v = t.getDoubleValue();
    if (! (v >= 0.0 && v <= 1.0))
        return false;
    value = (float) v;
    return true;
}

// On failure it returns nullptr, with error set to a message naming the module path.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& given, double rate, int block, juce::String& error)
{
    // A ".so" or ".dll" file is the 2.4-interface module; anything else is
    // taken as a VST3 bundle. JUCE's hosting on Windows opens the module inside
    // a bundle, not the bundle's folder.
    const bool isVst2 = given.hasFileExtension ("so;dll");
    auto module = given;
#ifdef _WIN32
    if (! isVst2 && module.isDirectory())
        module = module.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (module.getFileName());
#endif
    const juce::String kind = isVst2 ? "2.4-interface" : "VST3";
    if (! module.exists())
    {
        error = "no " + kind + " module at " + module.getFullPathName() + " (build it, or give --plugin PATH)";
        return nullptr;
    }
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (isVst2)
        format = std::make_unique<juce::VSTPluginFormat>();
    else
        format = std::make_unique<juce::VST3PluginFormat>();
    juce::OwnedArray<juce::PluginDescription> found;
    // Only the first description found is instantiated.
    format->findAllTypesForFile (found, module.getFullPathName());
    if (found.isEmpty())
    {
        error = module.getFullPathName() + " is not a loadable " + kind + " module";
        return nullptr;
    }
    juce::String message;
    auto instance = format->createInstanceFromDescription (*found[0], rate, block, message);
    if (instance == nullptr)
        error = "the " + kind + " module did not load: " + (message.isNotEmpty() ? message : juce::String ("no reason given"));
    return instance;
}

int render (const RenderOptions& options)
{
    // Input: a WAV file or the test signal.
    juce::AudioBuffer<float> input;
    // The test signal uses the rate from the options; a WAV file's own rate replaces it.
    double sampleRate = options.sampleRate;
    if (options.input != juce::File())
    {
        if (! options.input.existsAsFile())
            return fail (exitBadInput, "input file not found: " + options.input.getFullPathName());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (options.input.createInputStream().release(), true));
        if (reader == nullptr)
            return fail (exitBadInput, "not a WAV file this tool can read: " + options.input.getFullPathName());
        if (reader->numChannels < 1 || reader->numChannels > 2)
            return fail (exitBadInput, "the input has " + juce::String (reader->numChannels) + " channels; give a mono or stereo file");
        // AudioBuffer sizes are int, so longer files are refused rather than truncated.
        if (reader->lengthInSamples <= 0 || reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max())
            return fail (exitBadInput, "the input holds no samples, or too many: " + options.input.getFullPathName());
        // Written negated so that a NaN rate also fails.
        if (! (reader->sampleRate >= 8000.0 && reader->sampleRate <= 384000.0))
            return fail (exitBadInput, "unsupported sample rate " + juce::String (reader->sampleRate));
        sampleRate = reader->sampleRate;
        input.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        // The two trailing true arguments fill the left and right outputs from the reader's
        // channels; the buffer has exactly as many channels as the file.
        if (! reader->read (&input, 0, input.getNumSamples(), 0, true, true))
            return fail (exitBadInput, "could not read " + options.input.getFullPathName());
    }
    else
    {
        input = makeTestSignal (sampleRate, options.seconds);
    }

    // A default-constructed File means no --plugin was given.
    const auto bundle = options.plugin != juce::File() ? options.plugin : defaultPlugin();
    juce::String error;
    auto plugin = loadPlugin (bundle, sampleRate, options.blockSize, error);
    if (plugin == nullptr)
        return fail (exitPluginFailed, error);

    // Mono input goes in as mono when the plug-in takes it (1 in, 2 out);
    // otherwise it is copied to both inputs.
    const int inChannels = input.getNumChannels();
    juce::AudioProcessor::BusesLayout layout;
    // Tries mono in and stereo out first; if the plug-in refuses, it retries with stereo in before
    // giving up.
    layout.inputBuses.add (inChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! plugin->setBusesLayout (layout))
    {
        layout.inputBuses.set (0, juce::AudioChannelSet::stereo());
        if (! plugin->setBusesLayout (layout))
            return fail (exitPluginFailed, "the plug-in takes no stereo output layout");
    }
    // Read after the layout is settled; the copy loop feeds exactly this many input channels.
    const int pluginIns = plugin->getTotalNumInputChannels();

    // Parameters first, so that the prepare below starts the models on them
    // (no glide from the defaults at the start of the file).
    for (const auto& [name, text] : options.parameters)
    {
        // Names come from the options verbatim and must match the plug-in's parameter names
        // exactly.
        auto* p = findParameter (*plugin, name);
        if (p == nullptr)
            return fail (exitPluginFailed, "the loaded plug-in has no parameter \"" + name + "\"");
        float value = 0.0f;
        juce::String expected;
        if (! valueFor (*p, text, value, expected))
            return fail (exitBadOption, "--" + name + " takes " + expected + ", not '" + text + "'");
        // The value is already normalised to 0 to 1 by valueFor.
        p->setValueNotifyingHost (value);
    }

    RenderPlayHead playHead;
    playHead.bpm = options.tempo;
    playHead.sampleRate = sampleRate;
    // The play head lives in this stack frame; it is detached again before the plug-in is
    // destroyed below.
    plugin->setPlayHead (&playHead);
    plugin->setNonRealtime (true);

    // One block of silence hands over the tempo; preparing again then starts
    // every glide at its target.
    const int block = options.blockSize;
    // At least two channels, so the stereo output can always be copied from it, even for a plug-in
    // with a mono input.
    juce::AudioBuffer<float> buffer (std::max (pluginIns, 2), block);
    juce::MidiBuffer midi;
    plugin->prepareToPlay (sampleRate, block);
    buffer.clear();
    plugin->processBlock (buffer, midi);
    plugin->releaseResources();
    plugin->prepareToPlay (sampleRate, block);

    const int length = input.getNumSamples();
    juce::AudioBuffer<float> output (2, length);
    // Progress is shown only for inputs longer than 20 seconds.
    const bool showProgress = length > (int) (20.0 * sampleRate);
    int lastPercent = -1;

    for (int start = 0; start < length; start += block)
    {
        // The last block may be shorter: 100000 samples in blocks of 512 end with a block of 160.
        const int n = std::min (block, length - start);
        // Shrinks the buffer without reallocating (the last argument) and keeps its channel count.
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();
        // Channel ch reads input channel min(ch, inChannels - 1), so a mono file fills both
        // plug-in inputs.
        for (int ch = 0; ch < pluginIns; ++ch)
            buffer.copyFrom (ch, 0, input, std::min (ch, inChannels - 1), start, n);
        // Moves the play head to the block's first sample before the plug-in asks for it.
        playHead.position = start;
        plugin->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, buffer, ch, 0, n);

        // The percentage of samples done is computed in 64 bits, so (start + n) * 100 cannot
        // overflow int.
        const int percent = (int) ((juce::int64) (start + n) * 100 / length);
        if (showProgress && percent != lastPercent)
        {
            // The leading carriage return rewrites the same terminal line each time.
            std::fprintf (stderr, "\rRendering %s: %3d%%", options.output.getFileName().toRawUTF8(), percent);
            std::fflush (stderr);
            lastPercent = percent;
        }
    }
    if (showProgress)
        std::fprintf (stderr, "\n");

    // The plug-in is released and destroyed before the file is written; output already holds every
    // rendered sample.
    plugin->releaseResources();
    plugin->setPlayHead (nullptr);
    plugin.reset();

    // Written next to the target and moved over it, so a failed write leaves
    // no half file behind.
    if (! options.output.getParentDirectory().createDirectory())
        return fail (exitWriteFailed, "cannot create the folder of " + options.output.getFullPathName());
    // The temporary file is created beside the target.
    juce::TemporaryFile temp (options.output);
    {
        std::unique_ptr<juce::OutputStream> stream (temp.getFile().createOutputStream().release());
        if (stream == nullptr)
            return fail (exitWriteFailed, "cannot write " + options.output.getFullPathName());
        juce::WavAudioFormat wav;
        // Writes 24-bit stereo at the rendering rate, with no metadata.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
        if (writer == nullptr)
            return fail (exitWriteFailed, "cannot write a WAV file at " + juce::String (sampleRate) + " Hz");
        // If createWriterFor fails, the stream is still owned here and is deleted on return.
        stream.release(); // the writer owns it now
        if (! writer->writeFromAudioSampleBuffer (output, 0, length))
            return fail (exitWriteFailed, "writing " + options.output.getFullPathName() + " failed");
    }
    // The writer goes out of scope at the end of the block above, finishing the file, before the
    // temporary replaces the target.
    if (! temp.overwriteTargetFileWithTemporary())
        return fail (exitWriteFailed, "cannot replace " + options.output.getFullPathName());

    // The duration is length / sampleRate with two decimals; 96000 samples at 48000 Hz prints 2.00
    // s.
    std::cout << options.output.getFullPathName() << ": " << juce::String (length / sampleRate, 2) << " s, "
              << juce::String (sampleRate, 0) << " Hz, stereo" << std::endl;
    return exitOk;
}
} // namespace

int main (int argc, char** argv)
{
    RenderOptions options;
    // A returned code means the options ended the run, and it becomes the exit code.
    if (auto code = parseRenderOptions (argc, argv, options))
        return *code;

    // JUCE's hosting wants a message manager; no window is ever opened.
    juce::ScopedJuceInitialiser_GUI juce;
    // render runs inside the initialiser's scope, so JUCE stays set up for every hosting call.
    return render (options);
}
