#pragma once

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace ProcessorTest
{
// A play head that reports what the test tells it.
struct FakePlayHead : juce::AudioPlayHead
{
    bool hasPosition = true;
    std::optional<double> tempo;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        if (tempo.has_value())
            info.setBpm (*tempo);
        return info;
    }
};

inline juce::AudioProcessorParameter& param (juce::AudioProcessor& p, int index)
{
    return *p.getParameters()[index];
}

// Sets a parameter as a host or a control does (the value and the notification).
inline void setParam (juce::AudioProcessor& p, int index, float normalised)
{
    param (p, index).setValueNotifyingHost (normalised);
}

inline void setChoice (juce::AudioProcessor& p, int index, int choice, int numChoices)
{
    setParam (p, index, (float) choice / (float) (numChoices - 1));
}

// A processor with a channel layout and prepared at a rate and block size.
inline std::unique_ptr<TonvaleQR5172AudioProcessor> makePrepared (double rate = 44100.0, int block = 512,
                                                                  int ins = 2, int outs = 2)
{
    auto p = std::make_unique<TonvaleQR5172AudioProcessor>();
    p->setPlayConfigDetails (ins, outs, rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

// A deterministic test signal: two detuned tones and a little noise, different
// on each channel.
struct Signal
{
    double phase1 = 0.0, phase2 = 0.0;
    juce::Random random { 1234 };
    double rate = 44100.0;

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            phase1 += 2.0 * juce::MathConstants<double>::pi * 220.0 / rate;
            phase2 += 2.0 * juce::MathConstants<double>::pi * 331.0 / rate;
            const float noise = 0.02f * (random.nextFloat() - 0.5f);
            const float a = (float) (0.4 * std::sin (phase1)) + noise;
            const float b = (float) (0.4 * std::sin (phase2)) - noise;
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, i, ch == 0 ? a : b);
        }
    }
};

// Processes one block the way the format client does: inside the callback lock.
inline void process (juce::AudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    const juce::ScopedLock sl (p.getCallbackLock());
    p.processBlock (buffer, midi);
}

// Renders numBlocks blocks of a fresh signal, returning the output of channel ch
// concatenated (and the input alongside when asked).
inline std::vector<float> render (juce::AudioProcessor& p, Signal& s, int numBlocks, int blockSize, int channels,
                                  int ch = 0, std::vector<float>* input = nullptr)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (channels, blockSize);
    for (int b = 0; b < numBlocks; ++b)
    {
        s.fill (buffer);
        if (input != nullptr)
            input->insert (input->end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
        process (p, buffer);
        out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
    }
    return out;
}

inline bool allFinite (const std::vector<float>& v)
{
    for (float x : v)
        if (! std::isfinite (x))
            return false;
    return true;
}

// The normalised values of the nine parameters as the parameters read them.
inline std::vector<float> parameterValues (juce::AudioProcessor& p)
{
    std::vector<float> v;
    for (int i = 0; i < 9; ++i)
        v.push_back (param (p, i).getValue());
    return v;
}
} // namespace ProcessorTest
