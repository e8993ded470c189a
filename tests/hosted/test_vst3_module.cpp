// The built VST3 module, loaded through JUCE's own VST3 hosting as a host
// would load it.
#ifdef TONVALE_VST3_PATH

#include "../../processor/ProjectSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>

#include <cmath>

namespace
{
// Names in the module's parameter index order. Index 9 is the parameter the host uses for bypass
// (checked at 174), and index 10 selects the program.
const char* const parameterNames[] = { "onBypass", "chorusType", "rate", "rateSync", "depth", "mix",
                                       "level", "stereo", "sync", "Bypass", "Program" };
// Normalised defaults, one per name above. 3/18 is step 3 of the 19 steps of "rateSync", since
// step k sits at k/18. An "onBypass" of 1.0 leaves the effect on, which is why freshly loaded
// instances alter their input.
const float parameterDefaults[] = { 1.0f, 0.0f, 0.2f, 3.0f / 18.0f, 0.2f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f };

// On Windows this resolves to the DLL inside the bundle; elsewhere it resolves to the bundle
// folder itself (compare 105 and 113).
juce::String modulePath() { return juce::File (TONVALE_VST3_PATH).getFullPathName(); }

// Returns nullptr both when the scan finds no description and when instance creation fails; the
// error text is dropped. Only the first description found is used.
std::unique_ptr<juce::AudioPluginInstance> loadModule (double sampleRate = 44100.0, int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, modulePath());
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    if (instance != nullptr)
    {
        // The 2-in/2-out configuration is set before prepareToPlay so the instance is prepared for
        // the two-channel buffers the helpers below pass to processBlock.
        instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
    }
    return instance;
}

// The phase is carried across calls so consecutive blocks join without a jump. At 44100 Hz it
// advances 2π·220/44100 ≈ 0.0313 rad per sample, and it advances before each sample is taken.
// Channel 1 runs at 1.5 times the frequency (330 Hz) with a different amplitude, so a swap or mix
// of channels would show.
void fillTones (juce::AudioBuffer<float>& buffer, double sampleRate, double& phase)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / sampleRate;
        buffer.setSample (0, i, (float) (0.4 * std::sin (phase)));
        if (buffer.getNumChannels() > 1)
            buffer.setSample (1, i, (float) (0.3 * std::sin (1.5 * phase)));
    }
}

// Renders blocks (no longer than the host announced: the VST3 client cannot
// take more) and tells whether the last one came out equal to its input.
bool lastBlockEqualsInput (juce::AudioPluginInstance& p, int numBlocks, double& phase, int blockSize = 512)
{
    bool equal = false;
    for (int b = 0; b < numBlocks; ++b)
    {
        // Always two channels, matching the 2/2 configuration loadModule sets.
        juce::AudioBuffer<float> buffer (2, blockSize);
        fillTones (buffer, 44100.0, phase);
        juce::AudioBuffer<float> input (buffer);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        // The flag is reset for each block, so only the last block's comparison counts; the
        // earlier blocks let ramps settle. The comparison is exact float equality, so a
        // pass-through must be bit-identical.
        equal = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                equal = equal && buffer.getSample (ch, i) == input.getSample (ch, i);
    }
    return equal;
}

// No bounds check: index must be below the parameter count (11 here).
juce::AudioProcessorParameter& param (juce::AudioPluginInstance& p, int index) { return *p.getParameters()[index]; }

// The host sets a value and plays a block. Values that the module changes off
// its own message thread (a program change pushes nine) come back to the host
// with the block's output parameter changes.
void hostSets (juce::AudioPluginInstance& p, int index, float value)
{
    param (p, index).setValueNotifyingHost (value);
    // Gives the module 20 ms of message-thread work before the block is played, so changes it
    // makes there ride out with that block.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The block's content is silence and its output is not looked at; it only carries parameter
    // changes.
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (Vst3Module, DescribesItselfToTheHost)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, modulePath());
    // Exactly one plug-in type is expected in the module; on failure the path is printed.
    ASSERT_EQ (found.size(), 1) << modulePath();
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Tonvale QR5172");
    EXPECT_EQ (d.manufacturerName, "Morvel");
    EXPECT_EQ (d.version, "1.1.0");
    EXPECT_EQ (d.category, "Fx|Modulation");
    EXPECT_FALSE (d.isInstrument);
    // A host that takes the module's initial arrangement as it stands (Ardour
    // does) must get one stereo effect, not one mono instance per channel.
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    // The bundle's layout: Windows hosts are given the DLL inside it.
#ifdef _WIN32
    const juce::File dll (modulePath());
    EXPECT_TRUE (dll.existsAsFile());
    EXPECT_EQ (dll.getFileName(), "TonvaleQR5172.vst3");
    EXPECT_EQ (dll.getParentDirectory().getFileName(), "x86_64-win");
    EXPECT_EQ (dll.getParentDirectory().getParentDirectory().getFileName(), "Contents");
    EXPECT_TRUE (dll.getParentDirectory().getParentDirectory().getParentDirectory().isDirectory());
    EXPECT_EQ (dll.getParentDirectory().getParentDirectory().getParentDirectory().getFileName(), "TonvaleQR5172.vst3");
#else
    // Here the path is the bundle folder, and the shared object sits inside it.
    EXPECT_TRUE (juce::File (modulePath()).getChildFile ("Contents/x86_64-linux/TonvaleQR5172.so").existsAsFile());
#endif
}

// What a host shows of the maker comes from the module's factory, read here
// as any host reads it, past JUCE's hosting (which does not pass the web
// address and e-mail on): the editor's own constants.
TEST (Vst3Module, FactoryNamesTheMakersWebsiteAndEmail)
{
#ifdef _WIN32
    // The module entry and exit functions differ by platform. On Windows they take no argument; on
    // Linux the entry takes the library's native handle (146).
    const juce::File binary (modulePath());
    const char* entry = "InitDll";
    const char* exit = "ExitDll";
    using Entry = bool (*)();
    using Exit = bool (*)();
#else
    const auto binary = juce::File (modulePath()).getChildFile ("Contents/x86_64-linux/TonvaleQR5172.so");
    const char* entry = "ModuleEntry";
    const char* exit = "ModuleExit";
    using Entry = bool (*) (void*);
    using Exit = bool (*)();
#endif
    juce::DynamicLibrary library;
    ASSERT_TRUE (library.open (binary.getFullPathName())) << binary.getFullPathName();
    const auto enter = (Entry) library.getFunction (entry);
    const auto leave = (Exit) library.getFunction (exit);
    // Looked up by its exported name and called directly, without JUCE's hosting.
    const auto getFactory = (Steinberg::IPluginFactory * (*) ()) library.getFunction ("GetPluginFactory");
    ASSERT_NE (enter, nullptr);
    ASSERT_NE (leave, nullptr);
    ASSERT_NE (getFactory, nullptr);
#ifdef _WIN32
    // The entry must succeed before the factory is asked for.
    ASSERT_TRUE (enter());
#else
    ASSERT_TRUE (enter (library.getNativeHandle()));
#endif
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);
    // The strings are copied into info, so they can still be read at 155 after the module has
    // exited.
    Steinberg::PFactoryInfo info;
    EXPECT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    // The factory reference is dropped before the module-exit call.
    factory->release();
    EXPECT_TRUE (leave());

    EXPECT_STREQ (info.vendor, "Morvel");
    EXPECT_STREQ (info.url, "https://morvel.example/");
    EXPECT_STREQ (info.email, "support@morvel.example");
    // The factory's texts must equal the constants the processor's project settings define, so
    // both places show the same values.
    EXPECT_STREQ (info.url, ProjectSettings::websiteAddress);
    EXPECT_STREQ (info.email, ProjectSettings::makerEmail);
}

TEST (Vst3Module, ElevenParametersInIndexOrderWithTheirDefaults)
{
    auto p = loadModule();
    ASSERT_NE (p, nullptr);
    const auto& params = p->getParameters();
    ASSERT_EQ (params.size(), 11);
    for (int i = 0; i < 11; ++i)
    {
        // getName(100) allows up to 100 characters, so names are compared in full.
        EXPECT_EQ (params[i]->getName (100), parameterNames[i]) << i;
        EXPECT_NEAR (params[i]->getValue(), parameterDefaults[i], 1e-6f) << parameterNames[i];
        EXPECT_NEAR (params[i]->getDefaultValue(), parameterDefaults[i], 1e-6f) << parameterNames[i];
    }
    EXPECT_EQ (p->getBypassParameter(), params[9]);
    // Three steps put the choices at 0, 0.5 and 1; 0.5 is step 1, shown as "Dimension" at 177.
    EXPECT_EQ (params[1]->getNumSteps(), 3);
    EXPECT_EQ (params[3]->getNumSteps(), 19);
    EXPECT_EQ (params[1]->getText (0.5f, 100), "Dimension");
    EXPECT_EQ (params[3]->getText (3.0f / 18.0f, 100), "1/1");
    EXPECT_EQ (p->getLatencySamples(), 0);
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p->acceptsMidi());
}

TEST (Vst3Module, ProcessesAudioAndPassesItWhenOff)
{
    auto p = loadModule();
    ASSERT_NE (p, nullptr);
    double phase = 0.0;
    // The default "onBypass" of 1.0 means the effect is active, so the output differs from the
    // input.
    EXPECT_FALSE (lastBlockEqualsInput (*p, 4, phase));
    hostSets (*p, 0, 0.0f); // "onBypass" off: the effect ramps out
    // Eight blocks give the ramp-out time to finish before the last block is compared exactly.
    EXPECT_TRUE (lastBlockEqualsInput (*p, 8, phase));
    hostSets (*p, 0, 1.0f);
    EXPECT_FALSE (lastBlockEqualsInput (*p, 2, phase));
}

TEST (Vst3Module, StartsAsOneStereoEffect)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, modulePath());
    ASSERT_EQ (found.size(), 1);
    juce::String error;
    // Neither setPlayConfigDetails nor prepareToPlay is called, so the layout read below is the
    // module's own initial one.
    auto p = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    ASSERT_NE (p, nullptr) << error;
    const auto layout = p->getBusesLayout();
    ASSERT_EQ (layout.inputBuses.size(), 1);
    ASSERT_EQ (layout.outputBuses.size(), 1);
    EXPECT_EQ (layout.getMainInputChannelSet(), juce::AudioChannelSet::stereo()) << layout.getMainInputChannelSet().getDescription();
    EXPECT_EQ (layout.getMainOutputChannelSet(), juce::AudioChannelSet::stereo()) << layout.getMainOutputChannelSet().getDescription();
}

struct ChannelConfiguration
{
    // Channel counts of the one input bus and the one output bus.
    int ins, outs;
};

// Lets GoogleTest print a parameter as "1 in / 2 out" in failure messages.
void PrintTo (const ChannelConfiguration& c, std::ostream* os) { *os << c.ins << " in / " << c.outs << " out"; }

// Each accepted configuration, set by the host before it prepares, renders:
// every output carries the processed signal, and a mono input reaches both
// outputs of a stereo output.
class Vst3ModuleConfiguration : public ::testing::TestWithParam<ChannelConfiguration>
{
};

// Root mean square of one channel over the whole buffer. A sine of amplitude 0.4 gives about
// 0.283.
double rms (const juce::AudioBuffer<float>& b, int ch)
{
    double sum = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
        sum += (double) b.getSample (ch, i) * b.getSample (ch, i);
    return std::sqrt (sum / b.getNumSamples());
}

// Largest absolute sample difference between one channel of a and one of b. b must have at least
// a's number of samples.
float largestDifference (const juce::AudioBuffer<float>& a, int chA, const juce::AudioBuffer<float>& b, int chB)
{
    float d = 0.0f;
    for (int i = 0; i < a.getNumSamples(); ++i)
        d = std::max (d, std::abs (a.getSample (chA, i) - b.getSample (chB, i)));
    return d;
}

TEST_P (Vst3ModuleConfiguration, IsAcceptedAndRenders)
{
    const auto [ins, outs] = GetParam();
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, modulePath());
    ASSERT_EQ (found.size(), 1);
    juce::String error;
    auto p = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    ASSERT_NE (p, nullptr) << error;

    using Set = juce::AudioChannelSet;
    juce::AudioProcessor::BusesLayout layout;
    // canonicalChannelSet gives mono for 1 and stereo for 2.
    layout.inputBuses.add (Set::canonicalChannelSet (ins));
    layout.outputBuses.add (Set::canonicalChannelSet (outs));
    ASSERT_TRUE (p->checkBusesLayoutSupported (layout));
    // The layout is set before prepareToPlay, so the module is prepared for these channel counts.
    ASSERT_TRUE (p->setBusesLayout (layout));
    EXPECT_EQ (p->getTotalNumInputChannels(), ins);
    EXPECT_EQ (p->getTotalNumOutputChannels(), outs);
    p->prepareToPlay (sampleRate, blockSize);

    // Renders a block; an output-only channel comes in holding stale values
    // that the module must overwrite.
    double phase = 0.0;
    auto render = [&] (juce::AudioBuffer<float>& input)
    {
        // JUCE passes input and output in one buffer, so it needs max(ins, outs) channels. For 1
        // in and 2 out that is 2, and channel 1 is output-only.
        juce::AudioBuffer<float> buffer (std::max (ins, outs), blockSize);
        fillTones (buffer, sampleRate, phase);
        // Fills only output-only channels with the stale value 0.25; for 1/1 and 2/2 the loop does
        // not run.
        for (int ch = ins; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.25f);
        // The copy is taken after the stale values are written and before processing, so input
        // holds exactly what the module received.
        input.makeCopyOf (buffer);
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi);
        return buffer;
    };

    juce::AudioBuffer<float> input, output;
    // Only the last of the eight blocks is kept; input then holds that block's input.
    for (int b = 0; b < 8; ++b)
        output = render (input);
    for (int ch = 0; ch < outs; ++ch)
    {
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (output.getSample (ch, i))) << "channel " << ch;
        EXPECT_GT (rms (output, ch), 0.01) << "channel " << ch;
        // Each output is compared against input channel min(ch, ins − 1). For 1 in and 2 out,
        // output 1 is compared against the mono source, not the stale 0.25 channel.
        EXPECT_GT (largestDifference (output, ch, input, std::min (ch, ins - 1)), 0.01f) << "channel " << ch << " is processed";
    }
    if (ins == 1 && outs == 2)
    {
        // With "stereo" off a mono source stays centred.
        EXPECT_LT (largestDifference (output, 0, output, 1), 1e-6f);
    }

    hostSets (*p, 0, 0.0f); // "onBypass" off: after the ramp the input passes
    for (int b = 0; b < 8; ++b)
        output = render (input);
    for (int ch = 0; ch < outs; ++ch)
        EXPECT_EQ (largestDifference (output, ch, input, std::min (ch, ins - 1)), 0.0f) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P (Accepted, Vst3ModuleConfiguration,
                          ::testing::Values (ChannelConfiguration { 1, 1 }, ChannelConfiguration { 1, 2 }, ChannelConfiguration { 2, 2 }),
                          [] (const auto& info) { return std::to_string (info.param.ins) + "in" + std::to_string (info.param.outs) + "out"; });

TEST (Vst3Module, RefusesOtherConfigurations)
{
    auto p = loadModule();
    ASSERT_NE (p, nullptr);
    // The layout checks below run on an instance that is no longer prepared.
    p->releaseResources();
    using Set = juce::AudioChannelSet;
    // Stereo into mono, and three channels on both sides.
    const std::pair<Set, Set> layouts[] = { { Set::stereo(), Set::mono() }, { Set::createLCR(), Set::createLCR() } };
    for (const auto& [in, out] : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        EXPECT_FALSE (p->checkBusesLayoutSupported (layout)) << in.getDescription() << " " << out.getDescription();
    }
}

// The module's own state (its patch XML) inside the host's state of the
// instance: JUCE's host keeps the component state as base64 text.
std::unique_ptr<juce::XmlElement> moduleState (juce::AudioPluginInstance& p)
{
    juce::MemoryBlock hostState;
    p.getStateInformation (hostState);
    // JUCE's host state is XML in the binary form read by getXmlFromBinary, with an "IComponent"
    // child holding base64 text.
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return nullptr;
    juce::MemoryBlock component;
    // Returns nullptr on each missing element or failed decode, so callers test the result.
    if (! component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

juce::String storedValue (const juce::XmlElement& state, int program, int channel, int parameter)
{
    // Children are taken by position: the program-th preset, its channel-th child, then its
    // parameter-th value. Nothing is null-checked, so the state must have these elements.
    const auto* preset = state.getChildByName ("Properties")->getChildElement (program);
    return preset->getChildElement (channel)->getChildElement (parameter)->getAllSubText();
}

TEST (Vst3Module, ProgramChangesThroughTheProgramParameter)
{
    auto p = loadModule();
    ASSERT_NE (p, nullptr);
    // Twelve programs, each named "Init".
    EXPECT_EQ (p->getNumPrograms(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (p->getProgramName (i), "Init") << i;

    EXPECT_EQ (param (*p, 10).getNumSteps(), 12);
    hostSets (*p, 2, 0.9f); // "rate" in program 0
    // The program parameter has 12 steps at k/11, so 3/11 selects program 3.
    hostSets (*p, 10, 3.0f / 11.0f);
    EXPECT_EQ (p->getCurrentProgram(), 3);
    // After the switch, the same parameter writes into program 3, while program 0 keeps 0.9.
    hostSets (*p, 2, 0.4f); // "rate" now lands in program 3

    auto state = moduleState (*p);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getChildByName ("Properties")->getStringAttribute ("activePreset"), "3");
    // Values are stored as text with five decimals.
    EXPECT_EQ (storedValue (*state, 0, 0, 2), "0.90000");
    EXPECT_EQ (storedValue (*state, 3, 0, 2), "0.40000");

    hostSets (*p, 10, 0.0f);
    EXPECT_EQ (moduleState (*p)->getChildByName ("Properties")->getStringAttribute ("activePreset"), "0");
    EXPECT_EQ (p->getCurrentProgram(), 0);
}

TEST (Vst3Module, StateSavedByOneInstanceRestoresInAnother)
{
    juce::MemoryBlock state;
    std::unique_ptr<juce::XmlElement> saved;
    {
        auto first = loadModule();
        ASSERT_NE (first, nullptr);
        hostSets (*first, 1, 1.0f);   // Tribunal
        hostSets (*first, 4, 0.75f);  // depth in program 0
        hostSets (*first, 10, 5.0f / 11.0f);
        hostSets (*first, 5, 0.125f); // mix in program 5
        hostSets (*first, 7, 1.0f);   // stereo in program 5
        first->getStateInformation (state);
        saved = moduleState (*first);
    }
    ASSERT_GT (state.getSize(), 0u);
    ASSERT_NE (saved, nullptr);
    // chorusType at normalised 1.0 with three steps is stored as choice index 2, in program 0,
    // where it was set before the program changed.
    EXPECT_EQ (storedValue (*saved, 0, 0, 1), "2");
    EXPECT_EQ (storedValue (*saved, 5, 0, 5), "0.12500");

    // A different sample rate and block size; the state must restore regardless of them.
    auto second = loadModule (48000.0, 256);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (second->getCurrentProgram(), 5);
    EXPECT_NEAR (param (*second, 5).getValue(), 0.125f, 1e-5f);
    EXPECT_EQ (param (*second, 7).getValue(), 1.0f);
    const auto restored = moduleState (*second);
    ASSERT_NE (restored, nullptr);
    // The false argument makes attribute order count too, so the restored state must reproduce the
    // saved XML exactly.
    EXPECT_TRUE (restored->isEquivalentTo (saved.get(), false));

    double phase = 0.0;
    // Blocks of 256, the size this instance was prepared with.
    EXPECT_FALSE (lastBlockEqualsInput (*second, 4, phase, 256));
}

#endif
