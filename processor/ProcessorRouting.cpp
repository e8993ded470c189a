// Parameter changes: stored where they arrive, applied to the models on the
// audio thread at the next block, or all at once by a resynchronisation.
#include "PluginProcessor.h"

#include <cmath>

namespace
{
bool sameReading (float a, float b) noexcept
{
    return a == b || (std::isnan (a) && std::isnan (b));
}

// Ties go to the even integer, as the choice values are read everywhere.
int roundHalfToEven (float v) noexcept
{
    const float r = std::round (v);
    if (std::fabs (v - std::trunc (v)) == 0.5f)
        return (int) (2.0f * std::round (v * 0.5f));
    return (int) r;
}
} // namespace

void TonvaleQR5172AudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    if (parameterIndex >= 0 && parameterIndex < paramInfos.size())
        handleParameterChange (parameterIndex, newValue);
}

void TonvaleQR5172AudioProcessor::parameterGestureChanged (int, bool) {}

float TonvaleQR5172AudioProcessor::readingOf (int index, float v) const
{
    if (paramInfos.getUnchecked (index)->isBool())
        return v;
    const auto& p = static_cast<const juce::RangedAudioParameter&> (parameter (index));
    return p.convertTo0to1 (p.convertFrom0to1 (v));
}

float TonvaleQR5172AudioProcessor::sanitised (int index, float v) const
{
    // The default as the parameter reads it back, so that a value that plays as
    // the default sounds the same as the default restored from a state.
    if (! std::isfinite (v))
        return readingOf (index, paramInfos.getUnchecked (index)->normalisedDefault());
    return juce::jlimit (0.0f, 1.0f, v);
}

float TonvaleQR5172AudioProcessor::playedValue (int index, float v) const
{
    // A non-finite value plays as the parameter reads it back (JUCE brings an
    // infinity into range), or as the default where that is no number either.
    if (! std::isfinite (v))
        v = readingOf (index, v);
    return sanitised (index, v) + 0.0f; // + 0.0f: no negative zero
}

bool TonvaleQR5172AudioProcessor::isEffectSwitchedOn() const
{
    return sanitised (onBypassIndex, parameter (onBypassIndex).getValue()) >= 0.5f;
}

float TonvaleQR5172AudioProcessor::modelValue (int index) const
{
    const float v = sanitised (index, parameter (index).getValue());
    // The processor counts a switch as on from 0.5, the models only above it.
    if (paramInfos.getUnchecked (index)->isBool())
        return v >= 0.5f ? 1.0f : 0.0f;
    return v;
}

int TonvaleQR5172AudioProcessor::chosenModel() const
{
    const float v = sanitised (chorusTypeIndex, parameter (chorusTypeIndex).getValue());
    return roundHalfToEven (v * (float) paramInfos.getUnchecked (chorusTypeIndex)->maxValue);
}

void TonvaleQR5172AudioProcessor::handleParameterChange (int index, float value)
{
    if (index < 0 || index >= paramInfos.size())
        return;

    // Store into the current program's active channel. Another thread may change
    // the program, the channel or this parameter between our read and our store;
    // store again until none of them moved, so that once the calls have returned
    // the active channel holds what the parameter plays. The first store keeps a
    // finite value as given (a choice slightly below its index stays so); a
    // state written at any moment then reloads to the same sound.
    const auto& param = parameter (index);
    float v = value;
    for (;;)
    {
        const int p = currentProgram.load();
        auto& slot = programs[p];
        const int ch = slot.activeChannel.load();
        slot.values[ch][index].store (playedValue (index, v));

        const float now = param.getValue();
        if (currentProgram.load() == p && slot.activeChannel.load() == ch
            && (sameReading (readingOf (index, v), now) || sameReading (v, now)))
            break;
        v = now;
    }

    parametersChanged = true;
    pendingParameterMask.fetch_or (1u << (unsigned) index);
}

void TonvaleQR5172AudioProcessor::applyPendingChanges()
{
    const uint32_t mask = pendingParameterMask.exchange (0);
    if (mask == 0)
        return;
    for (int i = 0; i < paramInfos.size(); ++i)
        if ((mask & (1u << (unsigned) i)) != 0)
            applyParameterChange (i);
}

void TonvaleQR5172AudioProcessor::applyParameterChange (int index)
{
    const auto& row = ParameterTable::rows[index];
    if (row.feedsModel())
    {
        // Every model keeps every setting, also the models that are not playing.
        const float v = modelValue (index);
        for (int k = 0; k < numModels; ++k)
            getModel (k)->setParameter (row.target.modelParameter, v);
    }
    updateActiveModel (index);
}

void TonvaleQR5172AudioProcessor::updateActiveModel (int index)
{
    if (! dspReady)
        return;
    const auto& row = ParameterTable::rows[index];
    if (row.target.route == ParameterTable::Route::modelSwitch)
        startModelSwitch();
    else if (row.feedsModel())
        if (auto* m = getModel (targetModel))
            m->parameterChanged (row.target.modelParameter);
}

void TonvaleQR5172AudioProcessor::setModelParameters (ModuleModel& model) const
{
    for (int i = 0; i < numParameters; ++i)
        if (ParameterTable::rows[i].feedsModel())
            model.setParameter (ParameterTable::rows[i].target.modelParameter, modelValue (i));
}

void TonvaleQR5172AudioProcessor::startModelSwitch()
{
    if (! prepared)
        return;

    const int m = chosenModel();

    // Back to the model that is fading out: turn the crossfade round from the
    // weights reached. Neither model is reset (both are sounding), and the one
    // that fades in again glides to any setting changed while it faded out.
    if (switchingModels && m == currentModel && m != targetModel)
    {
        std::swap (currentModel, targetModel);
        switchGain = 1.0f - switchGain;
        switchStep = -invRampLength;
        switchPending = false;
        if (auto* model = getModel (targetModel))
            for (const auto& row : ParameterTable::rows)
                if (row.feedsModel())
                    model->parameterChanged (row.target.modelParameter);
        return;
    }

    if (m != targetModel)
    {
        switchPending = true;
        targetModel = m;
        switchGain = 1.0f;
        switchStep = -invRampLength;
        if (auto* model = getModel (m))
            model->reset();
    }

    if (! switchPending)
        return;

    if (auto* model = getModel (targetModel))
        model->activate();
    switchingModels = true;
    switchPending = false;
}

void TonvaleQR5172AudioProcessor::resyncDsp (bool allModels)
{
    // Taken first, so that a change arriving meanwhile is applied at the next block.
    pendingParameterMask.exchange (0);

    rampCounter = rampLength;
    effectOn = isEffectSwitchedOn();
    rampStep = 0.0f;
    rampTarget = wetGain = effectOn ? 1.0f : 0.0f;

    switchingModels = false;
    switchPending = false;
    switchGain = 0.0f;
    switchStep = 0.0f;

    currentModel = targetModel = chosenModel();

    for (int k = 0; k < numModels; ++k)
    {
        auto* model = getModel (k);
        if (allModels || k == currentModel)
        {
            model->reset();
            model->setTempo (bpm);
            // The models' own on/off fade never runs: the processor ramps instead.
            model->setParameter (ModelParameters::onBypass, 1.0f);
            setModelParameters (*model);
            model->activate();
        }
        else
        {
            setModelParameters (*model);
        }
    }

    switchPending = false;
    dspReady = true;
}
