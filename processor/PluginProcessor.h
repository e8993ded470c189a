#pragma once

#include "CE2Chorus.h"
#include "DimensionCChorus.h"
#include "ParameterTable.h"
#include "ProjectSettings.h"
#include "TriChorus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Result of loading a patch XML. The numbers are stored by callers and must not change.
enum PatchLoadResult
{
    invalidPatch = 0, // not a patch of ours (no element, foreign root, no Properties)
    loaded = 1,       // preset applied
    wrongProduct = 2, // a preset of another product; nothing applied
    newerVersion = 4, // preset of a newer format, applied all the same
    stateLoaded = 5   // whole state or current program restored
};

// What the processor knows about each of its nine parameters, taken from
// their rows in ParameterTable.h.
struct ParamInfo
{
    int32_t parameterIndex = 0;
    juce::String name;     // "onBypass", "rate", ...: the key of the patch XML
    int32_t maxValue = 0;  // bool 0, choice: number of choices - 1, float 1
    bool isChoice = false;
    float defaultValue = 0.0f; // bool 0/1, choice index, float value

    // The normalised form of a stored number v (a default, a number read from XML).
    float normalise (float v) const noexcept;
    float normalisedDefault() const noexcept { return normalise (defaultValue); }
    bool isBool() const noexcept { return maxValue == 0; }
};

// One of the twelve programs: two channels (A = 0, B = 1), each with the preset
// it came from and the nine normalised values. The values and the active
// channel are read and written from any thread; the paths only under the
// processor's programLock.
struct ProgramSlot
{
    static constexpr int numChannels = 2;
    static constexpr int numValues = ParameterTable::count;

    ProgramSlot();

    std::atomic<int32_t> activeChannel { 0 };
    juce::String presetPath[numChannels];
    std::atomic<float> values[numChannels][numValues];
};

class TonvaleQR5172AudioProcessor : public juce::AudioProcessor,
                                    public juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int numParameters = ProgramSlot::numValues;
    static constexpr int numPrograms = 12;
    static constexpr int numModels = 3;

    // Parameter indices in host order, one per row of the table: onBypassIndex,
    // chorusTypeIndex, rateIndex, ... syncIndex.
#define TONVALE_PARAMETER_INDEX(name, ...) name##Index,
    enum ParameterIndex
    {
        TONVALE_PARAMETER_ROWS (TONVALE_PARAMETER_INDEX)
    };
#undef TONVALE_PARAMETER_INDEX

    TonvaleQR5172AudioProcessor();
    ~TonvaleQR5172AudioProcessor() override;

    //==============================================================================
    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override; // cmake/PluginModule.cpp
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInput,
                                                const juce::AudioChannelSet& mainOutput,
                                                bool idForAudioSuite) const override;

    //==============================================================================
    // juce::AudioProcessorParameter::Listener
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    //==============================================================================
    // Parameters and routing
    // The name of parameter index ("rate"), or "" outside 0..8.
    juce::String getParamName (int index) const;
    // Any thread: stores a change in the current program and marks it for the
    // models, which take it at the start of the next block. Takes no lock.
    void handleParameterChange (int index, float value);
    // Rebuilds ramp, crossfade and model settings from the parameters. Only while
    // no block can run (prepareToPlay, or inside a suspended section).
    void resyncDsp (bool allModels);

    //==============================================================================
    // Programs and A/B channels
    void initialisePrograms();
    // The active channel's preset path of the current program (relative to the
    // presets folder, '\' separators); message thread.
    void setCurrentPresetPath (const juce::String& path);
    juce::String getCurrentPresetPath() const;
    // Preset path of channel 0 or 1 of the current program ("" for another channel).
    juce::String getPresetPath (int channel) const;
    // The editor's A/B switch: makes channel 0 or 1 of the current program active
    // and pushes its values into the parameters inside a suspended section (the
    // host is told of each value), then resynchronises the playing model.
    // Raises no refresh flag; the editor raises its own.
    void switchChannel (int channel);

    //==============================================================================
    // Patch XML (preset files and host state)
    // Full state (presetFile false) or a preset file (true: the current program's
    // active channel).
    std::unique_ptr<juce::XmlElement> createPatchXml (bool presetFile) const;
    std::unique_ptr<juce::XmlElement> createCurrentProgramXml() const;
    // presetFile true: applies a preset's values to the parameters; false:
    // replaces all twelve programs and selects the stored current program.
    PatchLoadResult loadPatchXml (const juce::XmlElement* xml, bool presetFile = true);
    // Both channels of the current program; true when the root was accepted.
    bool loadCurrentProgramXml (const juce::XmlElement& xml);
    // Whether a preset file's values differ from the current program's active channel.
    bool isPresetModified (const juce::XmlElement* xml) const;

    // The host-state readers with their result: stateLoaded, or invalidPatch when
    // the data is not a state of ours (nothing is changed then).
    PatchLoadResult restoreState (const void* data, int sizeInBytes);
    PatchLoadResult restoreCurrentProgramState (const void* data, int sizeInBytes);

    //==============================================================================
    // The model with index 0..2 ("Ensemble", "Dimension", "Tribunal"), or nullptr.
    ModuleModel* getModel (int index) noexcept;

    // What the audio path holds between two blocks, for tests and measurements.
    // Taken while no block runs (the audio thread owns these fields): between
    // blocks on the thread that runs them, or inside a suspended section.
    struct AudioPathState
    {
        bool prepared, dspReady;
        int32_t blockSize;          // samples per block last announced or seen
        int32_t allocatedBlockSize; // samples each scratch buffer holds
        size_t scratchBufferSize;   // the smallest of the four scratch buffers
        float bpm;                  // the tempo the models were last given
        int32_t rampLength;         // on/off ramp and model crossfade, in samples
        float invRampLength;
        bool effectOn;              // "onBypass" as last taken by the audio path
        int32_t rampCounter;        // samples of the on/off ramp done
        float wetGain, rampTarget;
        int32_t currentModel, targetModel;
        bool switchingModels, switchPending;
        float switchGain;           // the weight of the model fading out
        uint32_t pendingParameterMask; // bit i: parameter i not yet applied to the models
    };
    AudioPathState getAudioPathState() const;

    //==============================================================================
    // State shared with the editor and the kit.
    std::atomic<int32_t> currentProgram { 0 };
    ProgramSlot programs[numPrograms];
    juce::OwnedArray<ParamInfo> paramInfos;

    // The parameter objects, one per row of the table (onBypassParam is a
    // juce::AudioParameterBool, chorusTypeParam a juce::AudioParameterChoice,
    // rateParam a juce::AudioParameterFloat, ...); the base owns them.
#define TONVALE_PARAMETER_POINTER(name, id, juceClass, ...) juce::AudioParameter##juceClass* name##Param = nullptr;
    TONVALE_PARAMETER_ROWS (TONVALE_PARAMETER_POINTER)
#undef TONVALE_PARAMETER_POINTER

    juce::CriticalSection programLock; // guards the preset paths of programs

    // Refresh flags for the editor: set by anyone, taken by the editor's timer
    // with exchange (false). A writer off the message thread raises
    // parametersChanged last.
    std::atomic<bool> presetChanged { false };
    std::atomic<bool> parametersChanged { false };
    std::atomic<bool> channelChanged { false };

private:
    // Audio path: touched only by processBlock, prepareToPlay and resyncDsp
    // (the flags and the mask excepted, which any thread reads).
    int32_t blockSize = 512;
    int32_t allocatedBlockSize = 0;
    float bpm = 120.0f;
    juce::AudioPlayHead::PositionInfo positionInfo;

    std::atomic<bool> prepared { false };
    std::atomic<bool> dspReady { false };

    CE2Chorus ensembleModel;
    DimensionCChorus dimensionModel;
    TriChorus tribunalModel;

    int32_t rampLength = 1024;
    float invRampLength = 1.0f / 1024.0f;
    std::vector<float> dryBufferLeft, dryBufferRight;
    bool effectOn = true;
    int32_t rampCounter = 0;
    float rampStep = 0.0f;
    float wetGain = 1.0f;
    float rampTarget = 1.0f;
    std::vector<float> switchBufferLeft, switchBufferRight;
    int32_t currentModel = 0;
    int32_t targetModel = 0;
    bool switchingModels = false;
    bool switchPending = false;
    float switchGain = 0.0f;
    float switchStep = 0.0f;

    std::atomic<uint32_t> pendingParameterMask { 0 };

    // Serialises the suspended sections (program change, preset load, A/B
    // switch, state restore) and prepareToPlay, so that two resyncs never run at
    // once and processing never resumes while another section is still inside.
    juce::CriticalSection sectionLock;

    // Creates the parameter of a table row, registers it and its ParamInfo.
    template <typename JuceParameter>
    JuceParameter* addTableParameter (int index);
    juce::AudioProcessorParameter& parameter (int index) const;
    // The parameter's value as the models take it: finite, 0..1, bools 0 or 1.
    float modelValue (int index) const;
    // What the parameter reads back after setValue (v): JUCE snaps floats to their
    // interval and choices to an index, bools keep the value.
    float readingOf (int index, float v) const;
    float sanitised (int index, float v) const;
    // What a value given to parameter index plays, and so what the program
    // table keeps: in range, finite, zero without a sign.
    float playedValue (int index, float v) const;
    // "onBypass" as the audio path and resyncDsp both take it.
    bool isEffectSwitchedOn() const;
    void pushParameterValue (int index, float value);
    int chosenModel() const;

    // Suspends processing, runs push (which sets parameters), resynchronises the
    // playing model when prepared and resumes, all under sectionLock.
    template <typename Push>
    void runSuspendedSection (Push&& push)
    {
        const juce::ScopedLock section (sectionLock);
        suspendProcessing (true);
        dspReady = false;
        push();
        if (prepared)
            resyncDsp (false);
        suspendProcessing (false);
    }

    // Audio thread
    void applyPendingChanges();
    void applyParameterChange (int index);
    void updateActiveModel (int index);
    // Every model parameter that a processor parameter feeds, in ascending order.
    void setModelParameters (ModuleModel& model) const;
    void startModelSwitch();
    void growScratchBuffers (int numSamples);
    void takeTempoFromHost();
    void crossfadeModels (float* left, float* right, int numSamples, int target, bool stereoOut);
    void rampOnOff (float* left, float* right, int numSamples, bool stereoOut);

    // Patch XML
    void writeValueElement (juce::XmlElement& parent, int program, int channel, int index) const;
    void writeChannelValues (juce::XmlElement& parent, int program, int channel) const;
    void writeChannel (juce::XmlElement& parent, int program, int channel) const;
    juce::XmlElement* addHeader (juce::XmlElement& root) const;
    int findValueParameter (const juce::XmlElement& value) const;
    // The normalised value a Value element gives parameter index, or false when
    // it gives none (non-finite text).
    bool readValue (const juce::XmlElement& value, int index, float& normalised) const;
    void loadValuesIntoProgram (const juce::XmlElement* firstValue, int program, int channel);
    void applyValuesToParameters (const juce::XmlElement* firstValue);
    PatchLoadResult loadPresetXml (const juce::XmlElement* xml);
    PatchLoadResult loadStateXml (const juce::XmlElement* xml);
    void setPresetPath (int program, int channel, const juce::String& path);
    juce::String presetPathOf (int program, int channel) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonvaleQR5172AudioProcessor)
};

// The plug-in's entry point, defined with createEditor in cmake/PluginModule.cpp.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();
