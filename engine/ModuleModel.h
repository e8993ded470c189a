/*
 * Defines the model hierarchy the plug-in processor drives. FxModuleBase only sets a name. FxBase
 * adds the abstract block, parameter, block-size and tempo interface over a parameter array it
 * deletes on destruction. ModuleModel supplies empty block operations and the input and output
 * counts that process() uses to pick the mono or the stereo path.
 */
#pragma once

#include "DspBase.h"

#include <juce_events/juce_events.h>

class FxModuleBase : public DspBase
{
public:
    FxModuleBase() { name = "FxModuleBase"; }
};

// The model interface the plug-in processor drives. Block operations work on
// whole float blocks in place; parameters are normalised (0 to 1).
class FxBase : public FxModuleBase
{
public:
    FxBase() = default;
    ~FxBase() override { delete[] parameters; }

    // Copying is deleted because two copies would delete the same parameter array.
    FxBase (const FxBase&) = delete;
    FxBase& operator= (const FxBase&) = delete;

    virtual void processStereo (float* left, float* right, int numSamples) = 0;
    virtual void processMono (float* samples, int numSamples) = 0;
    virtual void setParameter (int index, float value) = 0;
    virtual void parameterChanged (int index) = 0;
    virtual float getParameterDefault (int index) = 0;
    virtual float getParameter (int index)
    {
        // A missing array or an index outside 0..numParameters-1 reads as 0 rather than touching
        // memory.
        if (parameters == nullptr || index < 0 || index >= numParameters)
            return 0.0f;
        return parameters[index];
    }
    virtual float* getParameters() { return parameters; }
    virtual const char* getParameterName (int index) = 0;
    virtual int getNumParameters() { return numParameters; }
    virtual void setMaxBlockSize (int size, bool reallocate) = 0;
    virtual int getMaxBlockSize() { return maxBlockSize; }
    virtual void allocateBuffers (int size, bool reallocate) = 0;
    virtual void setTempo (float bpm) { tempo = bpm; }
    virtual float getTempo() { return tempo; }
    virtual void activate() = 0;

protected:
    float* parameters = nullptr; // owned; allocated by the model
    int numParameters = 0;
    int maxBlockSize = 0;
    float tempo = 120.0f;
    float lastTempo = -1.0f; // tempo of the last synced-rate computation
};

// As a juce::ActionBroadcaster the model can send action messages to listeners registered with it.
class ModuleModel : public FxBase,
                    public juce::ActionBroadcaster
{
public:
    ModuleModel() { name = "ModuleModel"; }
    ~ModuleModel() override = default;

    // The empty defaults leave the samples unchanged, so a model that overrides neither passes
    // audio through.
    void processStereo (float*, float*, int) override {}
    void processMono (float*, int) override {}

    // The count is stored as given; only 1 and 2 select a path in process().
    virtual void setNumInputs (int count) { numInputs = count; }
    virtual int getNumInputs() { return numInputs; }
    virtual void setNumOutputs (int count) { numOutputs = count; }
    virtual int getNumOutputs() { return numOutputs; }

    // Block entry by input count.
    virtual void process (float* left, float* right, int numSamples);

protected:
    // Starts at 1, so process() takes the mono path until setNumInputs() says otherwise.
    int numInputs = 1;
    int numOutputs = 1;
};
