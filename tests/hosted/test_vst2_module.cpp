// The 2.4-interface module (built with FST) loaded the way a host loads it:
// the library opened (dlopen, LoadLibrary), VSTPluginMain and the dispatcher, through a small host of our own on
// FST's declarations. (JUCE's own hosting of that interface overruns its
// speaker-arrangement buffers when built on FST's declarations, so it cannot
// serve as the test's host.)
#ifdef TONVALE_VST2_PATH

#include <pluginterfaces/vst2.x/aeffect.h> // FST with the module's own speaker-arrangement layout

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Ordered by parameter index, matching what effGetParamName must return; the names also label
// failures.
const char* const parameterNames[] = { "onBypass", "chorusType", "rate", "rateSync", "depth",
                                       "mix", "level", "stereo", "sync" };
// Packs four characters with the first in the top byte; fourCC ('a', 'b', 'c', 'd') is 0x61626364.
constexpr int fourCC (char a, char b, char c, char d) { return (a << 24) | (b << 16) | (c << 8) | d; }

// The callback returns this record's address, so it must outlive the call; one global record
// serves every instance.
VstTimeInfo hostTime {};

// Answers only version and time queries, and returns 0 for every other opcode; time reports 48 kHz
// and 120 BPM with only the tempo flag set, and all other fields stay zero.
VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    switch (opcode)
    {
        case audioMasterVersion: return 2400;
        case audioMasterGetTime:
            hostTime.sampleRate = 48000.0;
            hostTime.tempo = 120.0;
            hostTime.flags = kVstTempoValid;
            return (VstIntPtr) &hostTime;
        default: return 0;
    }
}

using PluginMain = AEffect* (*) (audioMasterCallback);

// One loaded instance; the library stays open for the instance's lifetime.
struct Vst2Instance
{
    juce::DynamicLibrary library;
    bool opened = false;
    AEffect* effect = nullptr;

    Vst2Instance()
    {
        opened = library.open (TONVALE_VST2_PATH);
        if (! opened)
            return;
        // effect stays null if the export is missing or returns null; tests check opened and
        // effect before using the instance.
        if (auto main = (PluginMain) library.getFunction ("VSTPluginMain"))
            effect = main (hostCallback);
        if (effect != nullptr)
            dispatch (effOpen);
    }

    // Processing is switched off and the effect closed before the library is closed, because the
    // dispatcher's code lives in that library.
    ~Vst2Instance()
    {
        if (effect != nullptr)
        {
            dispatch (effMainsChanged, 0, 0);
            dispatch (effClose);
        }
        library.close();
    }

    // Assumes effect is non-null; each test asserts that before dispatching.
    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    // The zeroed buffer gives an empty string if the module writes nothing; the module must write
    // fewer than 256 bytes, terminator included.
    std::string text (int opcode, int index = 0)
    {
        char buffer[256] = {};
        dispatch (opcode, index, 0, buffer);
        return buffer;
    }

    // Sample rate and block size are set before effMainsChanged with 1 turns processing on, and
    // processReplacing is only called after this.
    void start (float sampleRate, int blockSize)
    {
        dispatch (effSetSampleRate, 0, 0, nullptr, sampleRate);
        dispatch (effSetBlockSize, 0, blockSize);
        dispatch (effMainsChanged, 0, 1);
    }

    // Processes one block of a 440 Hz sine; returns the largest |out - in|.
    double processSine (int blockSize, double& phase)
    {
        std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            inL[i] = inR[i] = (float) (0.5 * std::sin (phase));
            // The phase step always assumes 48 kHz, about 0.0576 rad per sample, whatever rate
            // start was given; phase carries over between calls so blocks join without a jump.
            phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / 48000.0;
        }
        float* ins[] = { inL.data(), inR.data() };
        float* outs[] = { outL.data(), outR.data() };
        // Both channels carry the same 0.5-amplitude sine, so a difference on either channel comes
        // from the module.
        effect->processReplacing (effect, ins, outs, blockSize);

        double difference = 0.0;
        for (int i = 0; i < blockSize; ++i)
            difference = std::max ({ difference, (double) std::abs (outL[i] - inL[i]), (double) std::abs (outR[i] - inR[i]) });
        return difference;
    }
};
} // namespace

TEST (Vst2Module, DescribesItselfToTheHost)
{
    Vst2Instance plugin;
    ASSERT_TRUE (plugin.opened) << "cannot open " << TONVALE_VST2_PATH;
    ASSERT_NE (plugin.effect, nullptr) << "VSTPluginMain is exported and returns an effect";

    const auto* e = plugin.effect;
    EXPECT_EQ (e->magic, fourCC ('V', 's', 't', 'P'));
    EXPECT_EQ (e->uniqueID, fourCC ('Z', 'p', 'm', '7'));
    EXPECT_EQ (e->numInputs, 2);
    EXPECT_EQ (e->numOutputs, 2);
    EXPECT_EQ (e->numPrograms, 12);
    EXPECT_EQ (e->numParams, 9);
    EXPECT_TRUE ((e->flags & effFlagsProgramChunks) != 0) << "state travels as chunks";
    EXPECT_EQ (plugin.text (effGetEffectName), "Tonvale QR5172");
    EXPECT_EQ (plugin.text (effGetVendorString), "Morvel");
}

// Every one of the 12 programs is expected to be named "Init".
TEST (Vst2Module, TwelveProgramsAndNineParametersByIndex)
{
    Vst2Instance plugin;
    ASSERT_NE (plugin.effect, nullptr);

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (plugin.text (effGetProgramNameIndexed, i), "Init") << i;

    // Expected defaults are normalised 0..1 values in parameterNames order; rateSync, for example,
    // starts at 1/6.
    const float defaults[] = { 1.0f, 0.0f, 0.2f, 1.0f / 6.0f, 0.2f, 0.5f, 0.5f, 0.0f, 0.0f };
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (plugin.text (effGetParamName, i), parameterNames[i]) << i;
        EXPECT_NEAR (plugin.effect->getParameter (plugin.effect, i), defaults[i], 1e-4) << parameterNames[i];
    }

    // Selecting a program by index reaches the processor.
    plugin.dispatch (effSetProgram, 0, 5);
    EXPECT_EQ (plugin.dispatch (effGetProgram), 5);
}

TEST (Vst2Module, ProcessesAudioAndPassesItWhenOff)
{
    constexpr int blockSize = 512;
    Vst2Instance plugin;
    ASSERT_NE (plugin.effect, nullptr);
    plugin.start (48000.0f, blockSize);

    double phase = 0.0, difference = 0.0;
    // Only blocks 20 to 39 count, which skips the first 10240 samples (about 0.21 s at 48 kHz).
    for (int block = 0; block < 40; ++block)
    {
        const double d = plugin.processSine (blockSize, phase);
        if (block >= 20)
            difference = std::max (difference, d);
    }
    EXPECT_GT (difference, 0.01) << "the chorus should change the signal";

    // Parameter 0 is onBypass; 0 switches the effect off.
    plugin.effect->setParameter (plugin.effect, 0, 0.0f); // effect off
    difference = 0.0;
    for (int block = 0; block < 60; ++block)
    {
        const double d = plugin.processSine (blockSize, phase);
        // Only blocks 40 to 59 count, starting 20480 samples (about 0.43 s) after the switch.
        if (block >= 40) // well after the on/off ramp
            difference = std::max (difference, d);
    }
    EXPECT_LT (difference, 1e-6) << "with the effect off the input should pass";
}

TEST (Vst2Module, TakesAndReportsTheHostsSpeakerArrangements)
{
    // A host hands its own fixed-size arrangements in and reads the module's
    // back; the module must neither write past them nor refuse stereo.
    Vst2Instance plugin;
    ASSERT_NE (plugin.effect, nullptr);

    VstSpeakerArrangement in {}, out {};
    in.type = out.type = kSpeakerArrStereo;
    in.numChannels = out.numChannels = 2;
    // The input arrangement travels in value as a pointer and the output in ptr; a return of 1
    // means stereo was accepted.
    EXPECT_EQ (plugin.dispatch (effSetSpeakerArrangement, 0, (VstIntPtr) &in, &out), 1);

    VstSpeakerArrangement* reportedIn = nullptr;
    VstSpeakerArrangement* reportedOut = nullptr;
    // Here the module fills in pointers to its own records, so the host passes the addresses of
    // its two pointers.
    EXPECT_EQ (plugin.dispatch (effGetSpeakerArrangement, 0, (VstIntPtr) &reportedIn, &reportedOut), 1);
    ASSERT_NE (reportedIn, nullptr);
    ASSERT_NE (reportedOut, nullptr);
    EXPECT_EQ (reportedIn->numChannels, 2);
    EXPECT_EQ (reportedOut->numChannels, 2);

    double phase = 0.0;
    plugin.start (44100.0f, 256);
    // A loose bound: it only shows that processing still gives finite, bounded output after the
    // arrangement calls.
    EXPECT_LT (plugin.processSine (256, phase), 2.0);
}

TEST (Vst2Module, DescribesItsPinsWithinTheHostsRecords)
{
    Vst2Instance plugin;
    ASSERT_NE (plugin.effect, nullptr);

    for (const int opcode : { (int) effGetInputProperties, (int) effGetOutputProperties })
        for (int pin = 0; pin < 2; ++pin)
        {
            // The canary sits directly after the properties and is filled with 0xa5 along with
            // them, so any write past the record changes a canary byte.
            struct
            {
                VstPinProperties properties;
                unsigned char canary[16];
            } record;
            std::memset (&record, 0xa5, sizeof (record));
            EXPECT_EQ (plugin.dispatch (opcode, pin, 0, &record.properties), 1);
            EXPECT_GT (std::strlen (record.properties.label), 0u);
            for (auto byte : record.canary)
                ASSERT_EQ (byte, 0xa5) << "written past the host's record";
        }
}

TEST (Vst2Module, StateChunkOfOneInstanceRestoresInAnother)
{
    const float values[] = { 1.0f, 1.0f, 0.73f, 0.5f, 0.61f, 0.27f, 0.8f, 1.0f, 1.0f };
    std::vector<char> chunk;
    std::vector<float> stored;
    {
        Vst2Instance first;
        ASSERT_NE (first.effect, nullptr);
        for (int i = 0; i < 9; ++i)
            first.effect->setParameter (first.effect, i, values[i]);
        // The test stores the values read back rather than values itself, so the comparison allows
        // for any rounding the module applies.
        for (int i = 0; i < 9; ++i)
            stored.push_back (first.effect->getParameter (first.effect, i));

        void* data = nullptr;
        // The returned size is the chunk's byte count, and data points at memory owned by the
        // first instance, so it is copied before that instance is destroyed.
        const auto size = first.dispatch (effGetChunk, 0, 0, &data);
        ASSERT_GT (size, 0);
        ASSERT_NE (data, nullptr);
        chunk.assign ((const char*) data, (const char*) data + size);
    }

    Vst2Instance second;
    ASSERT_NE (second.effect, nullptr);
    // value carries the chunk's byte size; second is a fresh load, because first was closed when
    // its scope ended.
    second.dispatch (effSetChunk, 0, (VstIntPtr) chunk.size(), chunk.data());
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR (second.effect->getParameter (second.effect, i), stored[(size_t) i], 1e-4) << parameterNames[i];
    // Checks that rate kept the value that was set, so the round trip is not just comparing
    // defaults.
    EXPECT_NEAR (stored[2], values[2], 1e-4);
}

#endif
