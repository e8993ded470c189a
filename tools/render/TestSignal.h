#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A mono test phrase that makes a chorus easy to hear: plucked, bright notes
// (a few harmonics with a decaying envelope) over a sustained low chord.
juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds);
