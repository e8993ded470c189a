/*
 * Builds a mono buffer of at least one sample in two additive passes: plucked notes starting every
 * quarter second, then a chord that swells over the whole length.
 */
#include "TestSignal.h"

#include <cmath>

juce::AudioBuffer<float> makeTestSignal (double sampleRate, double seconds)
{
    // The length is rounded to the nearest sample and never drops below 1; 8 s at 48000 Hz gives
    // 384000.
    const int length = std::max (1, (int) std::lround (seconds * sampleRate));
    juce::AudioBuffer<float> signal (1, length);
    signal.clear();
    auto* out = signal.getWritePointer (0);

    const double twoPi = juce::MathConstants<double>::twoPi;
    // A minor-pentatonic line in eighth notes at 120 beats per minute.
    const double melody[] = { 57, 60, 62, 64, 67, 64, 62, 60, 69, 67, 64, 62 };
    const double noteLength = 0.25;
    const int notes = (int) (seconds / noteLength);

    for (int n = 0; n < notes; ++n)
    {
        // Converts a MIDI note to Hz: 57 gives 440 · 2^-1 = 220 Hz.
        const double hz = 440.0 * std::pow (2.0, (melody[n % 12] - 69.0) / 12.0);
        const int start = (int) (n * noteLength * sampleRate);
        // Each note rings for 0.6 s but a new one starts every 0.25 s, so notes overlap and are
        // summed; the end is clipped to the buffer.
        const int end = std::min (length, start + (int) (0.6 * sampleRate));
        for (int i = start; i < end; ++i)
        {
            const double t = (i - start) / sampleRate;
            // A 2.5 ms linear attack, then a decay of e^-6 per second; the harmonics below fall
            // off as 1/h².
            const double envelope = std::exp (-t * 6.0) * std::min (1.0, t * 400.0);
            double v = 0.0;
            for (int h = 1; h <= 6; ++h)
                v += std::sin (twoPi * hz * h * t) / (h * h);
            out[i] += (float) (0.25 * envelope * v);
        }
    }

    // The chord (A2, E3, A3) with a slow swell, held under the line.
    const double chord[] = { 110.0, 164.81, 220.0 };
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // The swell is a raised cosine over max(seconds, 1): for 8 s the chord is silent at 0,
        // full at 4 s and silent again at 8 s.
        const double swell = 0.5 - 0.5 * std::cos (twoPi * t / std::max (seconds, 1.0));
        double v = 0.0;
        for (double hz : chord)
            v += std::sin (twoPi * hz * t) + 0.3 * std::sin (twoPi * 2.0 * hz * t);
        out[i] += (float) (0.06 * swell * v);
    }
    return signal;
}
