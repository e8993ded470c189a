// The processor's editor. Kept in a file of its own so that the editor window
// can take over this one definition.
#include "PluginProcessor.h"

juce::AudioProcessorEditor* TonvaleQR5172AudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
