#pragma once

#include <juce_core/juce_core.h>

#include <optional>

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
    // Plug-in parameters by name ("chorusType" -> "Dimension"), in the order given.
    std::vector<std::pair<juce::String, juce::String>> parameters;
};

// The texts a parameter takes besides its index: a choice's names, "off" and
// "on" for a switch; none for a number from 0 to 1. The plug-in's own layout,
// so that every value is checked before a module is loaded, and the 2.4
// interface (which carries no steps or names) can be given them too.
juce::StringArray renderParameterChoices (const juce::String& name);

// Reads argv into options. Nothing: render. A number: the exit code, after the
// usage (--help, 0) or a message naming what was refused (exitBadOption).
std::optional<int> parseRenderOptions (int argc, const char* const* argv, RenderOptions& options);
