#include "PluginProcessor.h"

#include <cmath>

float ParamInfo::normalise (float v) const noexcept
{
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
    for (auto& channel : values)
        for (auto& v : channel)
            v.store (0.0f, std::memory_order_relaxed);
}

namespace
{
const juce::NormalisableRange<float> unitRange { 0.0f, 1.0f, 1e-5f, 1.0f, false };
} // namespace

TonvaleQR5172AudioProcessor::TonvaleQR5172AudioProcessor()
{
    addParameterWithInfo (onBypassParam = new juce::AudioParameterBool ("Lpn2_000000", "onBypass", true), false);
    addParameterWithInfo (chorusTypeParam = new juce::AudioParameterChoice (
                              "Lpn2_000010", "chorusType", juce::StringArray { "Ensemble", "Dimension", "Tribunal" }, 0),
                          true);
    addParameterWithInfo (rateParam = new juce::AudioParameterFloat ("Lpn2_000100", "rate", unitRange, 0.2f), false);
    addParameterWithInfo (rateSyncParam = new juce::AudioParameterChoice (
                              "Lpn2_000101", "rateSync",
                              juce::StringArray { "8/1", "4/1", "2/1", "1/1", "1/2D", "1/2", "1/2T", "1/4D", "1/4", "1/4T",
                                                  "1/8D", "1/8", "1/8T", "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T" },
                              3),
                          true);
    addParameterWithInfo (depthParam = new juce::AudioParameterFloat ("Lpn2_000200", "depth", unitRange, 0.2f), false);
    addParameterWithInfo (mixParam = new juce::AudioParameterFloat ("Lpn2_000300", "mix", unitRange, 0.5f), false);
    addParameterWithInfo (levelParam = new juce::AudioParameterFloat ("Lpn2_000400", "level", unitRange, 0.5f), false);
    addParameterWithInfo (stereoParam = new juce::AudioParameterBool ("Lpn2_000500", "stereo", false), false);
    addParameterWithInfo (syncParam = new juce::AudioParameterBool ("Lpn2_000600", "sync", false), false);

    presetChanged = false;
    parametersChanged = false;
    channelChanged = false;
    dspReady = false;
    blockSize = 512;
    allocatedBlockSize = 0;
    pendingParameterMask = 0;

    initialisePrograms();

    bpm = 120.0f;
    prepared = false;
}

TonvaleQR5172AudioProcessor::~TonvaleQR5172AudioProcessor()
{
    for (auto* p : getParameters())
        p->removeListener (this);
}

void TonvaleQR5172AudioProcessor::addParameterWithInfo (juce::RangedAudioParameter* p, bool isChoice)
{
    addParameter (p);

    auto* info = new ParamInfo();
    info->parameterIndex = p->getParameterIndex();
    info->name = p->getName (1024);
    info->isChoice = isChoice;

    if (auto* b = dynamic_cast<juce::AudioParameterBool*> (p))
    {
        info->maxValue = 0;
        info->defaultValue = b->get() ? 1.0f : 0.0f;
    }
    else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (p))
    {
        info->maxValue = c->choices.size() - 1;
        info->defaultValue = (float) c->getIndex();
    }
    else if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p))
    {
        info->maxValue = (int32_t) f->range.end;
        info->defaultValue = f->get();
    }

    paramInfos.add (info);
    p->addListener (this);
}

juce::AudioProcessorParameter& TonvaleQR5172AudioProcessor::parameter (int index) const
{
    return *getParameters().getUnchecked (index);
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
    if (auto* info = paramInfos[index])
        return info->name;
    return {};
}

juce::int32 TonvaleQR5172AudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput,
                                                                        const juce::AudioChannelSet& mainOutput,
                                                                        bool idForAudioSuite) const
{
    const juce::int32 base = idForAudioSuite ? 0x6A796161 : 0x6A636161; // 'jyaa', 'jcaa'
    const bool monoIn = mainInput == juce::AudioChannelSet::mono();
    if (monoIn && mainOutput == juce::AudioChannelSet::mono())
        return base + 2;
    if (monoIn && mainOutput == juce::AudioChannelSet::stereo())
        return base + 1;
    return base;
}
