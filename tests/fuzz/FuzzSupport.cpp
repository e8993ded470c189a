#include "FuzzSupport.h"
#include "XmlTextChecks.h"

#include <cmath>

// The fuzzers link the processor without the editor or the plug-in's entry
// points, so they give the processor an editor factory of their own; no editor
// is ever opened here.
juce::AudioProcessorEditor* TonvaleQR5172AudioProcessor::createEditor() { return nullptr; }

namespace Fuzz
{
namespace
{
void require (bool condition)
{
    if (! condition)
        __builtin_trap();
}

bool isUnit (float v) { return std::isfinite (v) && v >= 0.0f && v <= 1.0f; }
} // namespace

// The preset menu's own reading of a file's bytes (files above 1 MiB never
// reach it).
std::unique_ptr<juce::XmlElement> parsePresetBytes (const uint8_t* data, size_t size)
{
    return XmlTextChecks::parsePresetBytes (data, std::min (size, (size_t) 1 << 20));
}

TonvaleQR5172AudioProcessor& processor()
{
    static juce::ScopedJuceInitialiser_GUI juce;
    static auto* p = []
    {
        auto* q = new TonvaleQR5172AudioProcessor();
        q->setPlayConfigDetails (2, 2, 22050.0, 32);
        q->prepareToPlay (22050.0, 32);
        return q;
    }();
    return *p;
}

void checkInvariants (TonvaleQR5172AudioProcessor& p)
{
    const int current = p.getCurrentProgram();
    require (current >= 0 && current < TonvaleQR5172AudioProcessor::numPrograms);
    require (! p.isSuspended());
    for (auto& slot : p.programs)
    {
        const int ch = slot.activeChannel.load();
        require (ch == 0 || ch == 1);
        for (auto& channel : slot.values)
            for (auto& v : channel)
                require (isUnit (v.load()));
    }
    for (auto* param : p.getParameters())
        require (isUnit (param->getValue()));
    for (int i = 0; i < TonvaleQR5172AudioProcessor::numPrograms; ++i)
        (void) p.getProgramName (i);

    juce::AudioBuffer<float> buffer (2, 32);
    for (int i = 0; i < 32; ++i)
    {
        buffer.setSample (0, i, 0.25f);
        buffer.setSample (1, i, -0.25f);
    }
    juce::MidiBuffer midi;
    {
        const juce::ScopedLock sl (p.getCallbackLock());
        p.processBlock (buffer, midi);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 32; ++i)
            require (std::isfinite (buffer.getSample (ch, i)));
}

void checkStateRoundTrip (TonvaleQR5172AudioProcessor& p)
{
    juce::MemoryBlock first, second;
    p.getStateInformation (first);
    require (p.restoreState (first.getData(), (int) first.getSize()) == stateLoaded);
    p.getStateInformation (second);
    require (first == second);
}
} // namespace Fuzz
