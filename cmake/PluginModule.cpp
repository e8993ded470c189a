// The plug-in's entry points, the one place where the processor and its editor
// meet: the format clients create the processor through createPluginFilter,
// and the processor's createEditor returns the editor window. Keeping them
// here, above both libraries, lets the processor's library stay free of the
// editor's while every program that has a processor also has its editor.
#include "PluginEditor.h"
#include "PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TonvaleQR5172AudioProcessor();
}

juce::AudioProcessorEditor* TonvaleQR5172AudioProcessor::createEditor()
{
    return new TonvaleQR5172AudioProcessorEditor (*this);
}
