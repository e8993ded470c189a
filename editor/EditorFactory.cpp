// The processor's editor is this window; the definition lives with the editor
// so that the processor's own library needs nothing of the editor's.
#include "PluginEditor.h"
#include "PluginProcessor.h"

juce::AudioProcessorEditor* TonvaleQR5172AudioProcessor::createEditor()
{
    return new TonvaleQR5172AudioProcessorEditor (*this);
}
