// The twelve programs with their A/B channels and preset paths.
#include "PluginProcessor.h"
#include "PresetPaths.h"

// Resets every program: program 0 becomes current, each slot goes to channel 0, and both channels
// of every slot get the path "Init.qlpt" and every parameter's normalised default. The live
// parameters are also set to those defaults, without notifying listeners.
void TonvaleQR5172AudioProcessor::initialisePrograms()
{
    currentProgram = 0;
    for (int p = 0; p < numPrograms; ++p)
    {
        auto& slot = programs[p];
        slot.activeChannel = 0;
        for (int c = 0; c < ProgramSlot::numChannels; ++c)
        {
            setPresetPath (p, c, "Init.qlpt");
            for (int i = 0; i < paramInfos.size(); ++i)
            {
                const float v = paramInfos.getUnchecked (i)->normalisedDefault();
                slot.values[c][i] = v;
                parameter (i).setValue (v);
            }
        }
    }
}

int TonvaleQR5172AudioProcessor::getNumPrograms() { return numPrograms; }
int TonvaleQR5172AudioProcessor::getCurrentProgram() { return currentProgram; }
void TonvaleQR5172AudioProcessor::changeProgramName (int, const juce::String&) {}

void TonvaleQR5172AudioProcessor::pushParameterValue (int index, float value)
{
    // What setValueNotifyingHost does, without a gesture: the host is told and
    // our own listener stores the value back into the active channel.
    auto& p = parameter (index);
    const float v = sanitised (index, value);
    p.setValue (v);
    p.sendValueChangedMessageToListeners (v);
}

void TonvaleQR5172AudioProcessor::setCurrentProgram (int index)
{
    // The unsigned cast turns a negative index into a huge one, so -1 is refused by the same test
    // as index >= numPrograms.
    if ((unsigned) index >= (unsigned) numPrograms)
        return;

    {
        // switchChannel takes the same sectionLock, so a channel switch cannot run between setting
        // the program and pushing its values.
        const juce::ScopedLock section (sectionLock);
        currentProgram = index;
        // Each push notifies this processor's own listener, and handleParameterChange stores the
        // value back into the active channel of the program that is now current.
        runSuspendedSection ([this, index]
        {
            auto& slot = programs[index];
            const int ch = slot.activeChannel.load();
            for (int i = 0; i < paramInfos.size(); ++i)
                pushParameterValue (i, slot.values[ch][i].load());
        });
    }

    // All three flags are raised for any valid index, also one equal to the current program.
    channelChanged = true;
    presetChanged = true;
    parametersChanged = true;
}

void TonvaleQR5172AudioProcessor::switchChannel (int channel)
{
    // Only channel 0 or 1; anything else leaves program and parameters untouched.
    if (channel != 0 && channel != 1)
        return;

    const juce::ScopedLock section (sectionLock);
    auto& slot = programs[currentProgram.load()];
    // The channel is stored before the pushes, so the stores that the pushes cause through
    // handleParameterChange land in the new channel.
    slot.activeChannel = channel;
    runSuspendedSection ([this, &slot, channel]
    {
        for (int i = 0; i < paramInfos.size(); ++i)
            pushParameterValue (i, slot.values[channel][i].load());
    });
}

void TonvaleQR5172AudioProcessor::setPresetPath (int program, int channel, const juce::String& path)
{
    // Preset paths have their own programLock, apart from sectionLock. Neither program nor channel
    // is checked here, so callers keep both in range.
    const juce::ScopedLock sl (programLock);
    programs[program].presetPath[channel] = path;
}

juce::String TonvaleQR5172AudioProcessor::presetPathOf (int program, int channel) const
{
    const juce::ScopedLock sl (programLock);
    return programs[program].presetPath[channel];
}

const juce::String TonvaleQR5172AudioProcessor::getProgramName (int index)
{
    // Same unsigned test as in setCurrentProgram; an out-of-range index gives an empty name.
    if ((unsigned) index >= (unsigned) numPrograms)
        return {};
    // Split at '\' as well: stored paths use it whatever the platform.
    return PresetPaths::nameWithoutExtension (presetPathOf (index, programs[index].activeChannel.load()));
}

void TonvaleQR5172AudioProcessor::setCurrentPresetPath (const juce::String& path)
{
    const juce::ScopedLock sl (programLock);
    const int p = currentProgram.load();
    programs[p].presetPath[programs[p].activeChannel.load()] = path;
}

juce::String TonvaleQR5172AudioProcessor::getCurrentPresetPath() const
{
    const juce::ScopedLock sl (programLock);
    const int p = currentProgram.load();
    return programs[p].presetPath[programs[p].activeChannel.load()];
}

juce::String TonvaleQR5172AudioProcessor::getPresetPath (int channel) const
{
    // Returns the current program's path for the given channel, whichever channel is active.
    if (channel != 0 && channel != 1)
        return {};
    return presetPathOf (currentProgram.load(), channel);
}
