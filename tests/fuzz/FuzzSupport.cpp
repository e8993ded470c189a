#include "FuzzSupport.h"
#include "XmlTextChecks.h"

#include <cmath>

// The fuzzers link the processor without the editor, which is never opened here.
__attribute__ ((weak)) juce::AudioProcessorEditor* TonvaleQR5172AudioProcessor::createEditor() { return nullptr; }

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

std::unique_ptr<juce::XmlElement> parsePresetBytes (const uint8_t* data, size_t size)
{
    const int n = (int) std::min (size, (size_t) 1 << 20);
    const auto* bytes = reinterpret_cast<const char*> (data);
    if (n == 0 || ! juce::CharPointer_UTF8::isValidString (bytes, n))
        return nullptr;
    const auto text = juce::String::createStringFromData (bytes, n);
    if (! XmlTextChecks::isAcceptable (text))
        return nullptr;
    juce::XmlDocument document (text);
    document.setEmptyTextElementsIgnored (true);
    return document.getDocumentElement();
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
