/*
 * Parameters are built from the rows of ParameterTable in the constructor. Each row becomes a JUCE
 * parameter, registered with the base, and a ParamInfo at the same index, and the processor
 * listens to every parameter until it is destroyed. The rest gives read-only views: a snapshot of
 * the audio path between blocks, a model by index, parameter names and the AAX plug-in IDs per bus
 * layout.
 */
#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>

float ParamInfo::normalise (float v) const noexcept
{
    // A bool (maxValue 0) is already 0 or 1 and passes through unchanged; a negative maxValue
    // always maps to 0.
    if (maxValue == 0)
        return v;
    if (maxValue < 0)
        return 0.0f;
    // The small term keeps a choice just below index / maxValue; the choice
    // parameter snaps it back to the index.
    if (isChoice)
        return v / ((float) maxValue + 1e-6f);
    return v / (float) maxValue;
}

ProgramSlot::ProgramSlot()
{
    // Relaxed stores are enough here, since no other thread can see the slot while it is being
    // constructed.
    for (auto& channel : values)
        for (auto& v : channel)
            v.store (0.0f, std::memory_order_relaxed);
}

namespace
{
// The JUCE parameter of a table row, with an empty label, the generic category
// and JUCE's own texts.
juce::AudioParameterBool* makeParameter (const ParameterTable::Row& row, juce::AudioParameterBool*)
{
    return new juce::AudioParameterBool (row.id, row.name, row.values.defaultValue >= 0.5f);
}

juce::AudioParameterChoice* makeParameter (const ParameterTable::Row& row, juce::AudioParameterChoice*)
{
    // The choice texts come from the row's array of numChoices entries, and the default index is
    // the row default truncated to an int.
    return new juce::AudioParameterChoice (row.id, row.name, juce::StringArray (row.values.choices, row.values.numChoices),
                                           (int) row.values.defaultValue);
}

juce::AudioParameterFloat* makeParameter (const ParameterTable::Row& row, juce::AudioParameterFloat*)
{
    const auto& v = row.values;
    // Skew 1 and a non-symmetric range make the mapping linear between rangeStart and rangeEnd,
    // snapped to interval.
    return new juce::AudioParameterFloat (row.id, row.name, juce::NormalisableRange<float> (v.rangeStart, v.rangeEnd, v.interval, 1.0f, false),
                                          v.defaultValue);
}

// What the record says of the parameter right after its construction.
ParamInfo makeParamInfo (const ParameterTable::Row& row, int index)
{
    ParamInfo info;
    info.parameterIndex = index;
    info.name = row.name;
    info.maxValue = row.maxValue();
    info.isChoice = row.isChoice();
    // Defaults are kept in the form a stored value has: a toggle becomes 0 or 1 at the 0.5
    // threshold, and a choice default of 2.7 becomes index 2.
    if (row.isToggle())
        info.defaultValue = row.values.defaultValue >= 0.5f ? 1.0f : 0.0f;
    else if (row.isChoice())
        info.defaultValue = (float) (int) row.values.defaultValue;
    else
        info.defaultValue = row.values.defaultValue;
    return info;
}
} // namespace

TonvaleQR5172AudioProcessor::TonvaleQR5172AudioProcessor()
{
// Expands once per table row, in table order, so a row's index enum, its parameter pointer and its
// host index all agree.
#define TONVALE_ADD_PARAMETER(name, id, juceClass, ...) \
    name##Param = addTableParameter<juce::AudioParameter##juceClass> (name##Index);
    TONVALE_PARAMETER_ROWS (TONVALE_ADD_PARAMETER)
#undef TONVALE_ADD_PARAMETER

    presetChanged = false;
    parametersChanged = false;
    channelChanged = false;
    dspReady = false;
    blockSize = 512;
    allocatedBlockSize = 0;
    pendingParameterMask = 0;

    // Runs only after every parameter and its ParamInfo exist.
    initialisePrograms();

    bpm = 120.0f;
    prepared = false;
}

TonvaleQR5172AudioProcessor::~TonvaleQR5172AudioProcessor()
{
    // Detaches the listener added in addTableParameter while the parameters still exist, because
    // the base class destroys them only after this destructor.
    for (auto* p : getParameters())
        p->removeListener (this);
}

template <typename JuceParameter>
JuceParameter* TonvaleQR5172AudioProcessor::addTableParameter (int index)
{
    const auto& row = ParameterTable::rows[index];
    // The null pointer's type picks the makeParameter overload, and so the JUCE class for the row.
    auto* p = makeParameter (row, static_cast<JuceParameter*> (nullptr));
    addParameter (p);
    // addParameter numbers parameters in call order; paramInfos is appended right after, so both
    // arrays share the index.
    jassert (p->getParameterIndex() == index);
    paramInfos.add (new ParamInfo (makeParamInfo (row, index)));
    p->addListener (this);
    return p;
}

juce::AudioProcessorParameter& TonvaleQR5172AudioProcessor::parameter (int index) const
{
    return *getParameters().getUnchecked (index);
}

TonvaleQR5172AudioProcessor::AudioPathState TonvaleQR5172AudioProcessor::getAudioPathState() const
{
    AudioPathState s;
    s.prepared = prepared.load();
    s.dspReady = dspReady.load();
    s.blockSize = blockSize;
    s.allocatedBlockSize = allocatedBlockSize;
    // Reports the smallest of the four buffers, because a block may use only what every one of
    // them holds.
    s.scratchBufferSize = std::min ({ dryBufferLeft.size(), dryBufferRight.size(), switchBufferLeft.size(), switchBufferRight.size() });
    s.bpm = bpm;
    s.rampLength = rampLength;
    s.invRampLength = invRampLength;
    s.effectOn = effectOn;
    s.rampCounter = rampCounter;
    s.wetGain = wetGain;
    s.rampTarget = rampTarget;
    s.currentModel = currentModel;
    s.targetModel = targetModel;
    s.switchingModels = switchingModels;
    s.switchPending = switchPending;
    s.switchGain = switchGain;
    s.pendingParameterMask = pendingParameterMask.load();
    return s;
}

ModuleModel* TonvaleQR5172AudioProcessor::getModel (int index) noexcept
{
    switch (index)
    {
        case 0: return &ensembleModel;
        case 1: return &dimensionModel;
        case 2: return &tribunalModel;
        default: return nullptr;
    }
}

//==============================================================================
const juce::String TonvaleQR5172AudioProcessor::getName() const { return ProjectSettings::pluginName; }
void TonvaleQR5172AudioProcessor::releaseResources() {}
double TonvaleQR5172AudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TonvaleQR5172AudioProcessor::acceptsMidi() const { return false; }
bool TonvaleQR5172AudioProcessor::producesMidi() const { return false; }
bool TonvaleQR5172AudioProcessor::isMidiEffect() const { return false; }
bool TonvaleQR5172AudioProcessor::hasEditor() const { return true; }

juce::String TonvaleQR5172AudioProcessor::getParamName (int index) const
{
    // OwnedArray's operator[] gives nullptr for an index out of range, so any bad index yields an
    // empty name.
    if (auto* info = paramInfos[index])
        return info->name;
    return {};
}

juce::int32 TonvaleQR5172AudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput,
                                                                        const juce::AudioChannelSet& mainOutput,
                                                                        bool idForAudioSuite) const
{
    // Example: mono in and stereo out gives base + 1; any layout that is not mono in gives base
    // itself.
    const juce::int32 base = idForAudioSuite ? 0x6A796161 : 0x6A636161; // 'jyaa', 'jcaa'
    const bool monoIn = mainInput == juce::AudioChannelSet::mono();
    if (monoIn && mainOutput == juce::AudioChannelSet::mono())
        return base + 2;
    if (monoIn && mainOutput == juce::AudioChannelSet::stereo())
        return base + 1;
    return base;
}
