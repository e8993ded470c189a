#pragma once

#include <juce_core/juce_core.h>

#include <map>

// Exit codes of tonvale-render.
enum RenderExitCode
{
    exitOk = 0,
    exitBadOption = 2,   // unknown option, missing or bad value
    exitBadInput = 3,    // input file missing, unreadable or not mono/stereo
    exitPluginFailed = 4, // the VST3 module is missing or does not load
    exitWriteFailed = 5  // the output file cannot be written
};

struct RenderOptions
{
    juce::File input;            // none: a generated test signal
    juce::File output;
    juce::File plugin;           // none: the bundle built with the tool, then ~/.vst3
    double seconds = 8.0;        // length of the generated signal
    double sampleRate = 48000.0; // rate of the generated signal
    int blockSize = 512;
    double tempo = 120.0;
    bool help = false;
    // Plug-in parameters by name ("chorusType" -> "Dimension"), in the order given.
    std::vector<std::pair<juce::String, juce::String>> parameters;
};

// The parameter names the renderer accepts as options.
const juce::StringArray& renderParameterNames();

// Parses argv; on failure returns false with a message.
bool parseRenderOptions (const juce::StringArray& args, RenderOptions& options, juce::String& error);

juce::String renderUsage();
