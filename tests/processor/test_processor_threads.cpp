// The processor driven from several threads at once, as hosts do: one renders,
// others automate, switch models, change programs, restore state and load
// presets. Meant to run under ThreadSanitizer too (TSAN=1 tools/sanitize.sh).
#include "ProcessorTestSupport.h"

#include <atomic>
#include <thread>

using namespace ProcessorTest;
using P = TonvaleQR5172AudioProcessor;

namespace
{
// What the parameter reads back once a stored value has been set on it.
float readingOfStored (P& p, int index, float stored)
{
    // Bool parameters read back exactly what was stored. Ranged ones go through convertFrom0to1
    // and then convertTo0to1, so any rounding their range applies to a stored value is applied
    // here as well, and the comparison matches what getValue returns.
    if (p.paramInfos[index]->isBool())
        return stored;
    auto& ranged = static_cast<juce::RangedAudioParameter&> (param (p, index));
    return ranged.convertTo0to1 (ranged.convertFrom0to1 (stored));
}

// Compares the first nine parameters with the active channel of the current program. It is called
// only after every thread has been joined, so the program and channel it reads cannot change under
// it.
void expectTableMatchesParameters (P& p)
{
    const int prog = p.getCurrentProgram();
    const int ch = p.programs[prog].activeChannel.load();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (readingOfStored (p, i, p.programs[prog].values[ch][i].load()), param (p, i).getValue())
            << "parameter " << i << ", program " << prog << ", channel " << ch;
}

// Builds a saved state from a fresh processor filled with random values: all 12 programs, both
// channels, nine parameters each. The seed makes each state repeatable, so seeds 1 to 3 give three
// fixed states that differ from one another.
juce::MemoryBlock someState (int seed)
{
    P source;
    juce::Random random (seed);
    for (int prog = 0; prog < 12; ++prog)
    {
        source.programs[prog].activeChannel = random.nextInt (2);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 9; ++i)
                source.programs[prog].values[c][i] = random.nextFloat();
    }
    // The current program is also random, so restoring one of these states changes the current
    // program as well.
    source.setCurrentProgram (random.nextInt (12));
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}
} // namespace

TEST (ProcessorThreads, RenderingWhileOtherThreadsAutomateSwitchAndRestore)
{
    auto p = makePrepared (48000.0, 256);
    const juce::MemoryBlock states[] = { someState (1), someState (2), someState (3) };
    // The preset comes from a separate processor with depth 0.9 and the third model. It is kept as
    // patch XML so the editor loop below can load the same preset again and again.
    const auto preset = [&]
    {
        P source;
        setParam (source, P::depthIndex, 0.9f);
        setChoice (source, P::chorusTypeIndex, 2, 3);
        return source.createPatchXml (true);
    }();

    // stop is the only thing that ends the audio loop. blocks counts the rendered blocks, so the
    // later check can show that rendering overlapped the other threads.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        Signal s;
        s.rate = 48000.0;
        juce::AudioBuffer<float> buffer (2, 256);
        while (! stop)
        {
            s.fill (buffer);
            process (*p, buffer);
            ++blocks;
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (11);
        for (int k = 0; k < 3000; ++k)
        {
            // Any of the nine parameters, with any value in 0..1.
            const int index = random.nextInt (9);
            setParam (*p, index, random.nextFloat());
        }
    });

    std::thread models ([&]
    {
        for (int k = 0; k < 600; ++k)
            setChoice (*p, P::chorusTypeIndex, k % 3, 3);
    });

    std::thread programs ([&]
    {
        juce::Random random (12);
        for (int k = 0; k < 60; ++k)
        {
            p->setCurrentProgram (random.nextInt (12));
            juce::MemoryBlock saved;
            p->getStateInformation (saved);
            // A state saved a moment earlier must load as stateLoaded, even while other threads
            // change parameters and models.
            EXPECT_EQ (p->restoreState (saved.getData(), (int) saved.getSize()), stateLoaded);
        }
    });

    std::thread restores ([&]
    {
        for (int k = 0; k < 30; ++k)
        {
            const auto& state = states[k % 3];
            p->setStateInformation (state.getData(), (int) state.getSize());
            juce::MemoryBlock current;
            p->getCurrentProgramStateInformation (current);
            // A round trip of the current program's own state, on top of the whole-state restore
            // just done.
            p->setCurrentProgramStateInformation (current.getData(), (int) current.getSize());
        }
    });

    // The editor's side, on this thread: preset loads, A/B switches, paths.
    for (int k = 0; k < 40; ++k)
    {
        EXPECT_EQ (p->loadPatchXml (preset.get(), true), loaded);
        p->switchChannel (k % 2);
        // The path is set with a backslash separator.
        p->setCurrentPresetPath ("Sub\\Preset " + juce::String (k) + ".qlpt");
        EXPECT_TRUE (p->getProgramName (p->getCurrentProgram()).isNotEmpty());
        (void) p->isPresetModified (preset.get());
    }

    automation.join();
    models.join();
    programs.join();
    restores.join();
    // The audio thread is stopped only after every other thread has finished, so blocks are
    // rendered through all of their changes.
    stop = true;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    // Any restore or program change that suspended processing must have resumed it.
    EXPECT_FALSE (p->isSuspended());
    expectTableMatchesParameters (*p);

    // The engine is consistent again after the next block.
    Signal s;
    // Four further blocks must be finite, and they must take up every parameter change still
    // pending.
    const auto out = render (*p, s, 4, 256, 2);
    EXPECT_TRUE (allFinite (out));
    EXPECT_EQ (p->getAudioPathState().pendingParameterMask, 0u);
}

TEST (ProcessorThreads, AutomationRacingProgramChangesLeavesTheTableInStep)
{
    // Two threads change programs and channels while two others automate the
    // same parameters: whichever lands last, the active channel of the current
    // program ends equal to what the parameters read.
    for (int round = 0; round < 5; ++round)
    {
        // This processor is never prepared and nothing renders; only the table and the parameters
        // are raced here.
        P p;
        std::thread a ([&]
        {
            juce::Random random (round);
            for (int k = 0; k < 400; ++k)
                setParam (p, random.nextInt (9), random.nextFloat());
        });
        std::thread b ([&]
        {
            juce::Random random (round + 100);
            for (int k = 0; k < 400; ++k)
                setParam (p, random.nextInt (9), random.nextFloat());
        });
        std::thread c ([&]
        {
            for (int k = 0; k < 40; ++k)
                p.setCurrentProgram ((k * 5) % 12);
        });
        std::thread d ([&]
        {
            for (int k = 0; k < 40; ++k)
                p.switchChannel (k % 2);
        });
        a.join();
        b.join();
        c.join();
        d.join();
        // Checked after all four threads have been joined.
        expectTableMatchesParameters (p);
    }
}
