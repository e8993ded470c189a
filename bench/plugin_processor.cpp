// What the processor adds to the chorus model it plays: processBlock with the
// effect on against the playing model alone, and a model crossfade against the
// two models alone. The models alone run with denormals flushed, as the
// processor runs them.
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0; // crossfades of 2048 samples
constexpr int blockSize = 512;

struct Input
{
    juce::AudioBuffer<float> source { 2, blockSize };
    Input()
    {
        juce::Random random (3);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                source.setSample (ch, i, 0.5f * std::sin ((float) i * 0.05f * (float) (ch + 1)) + 0.01f * random.nextFloat());
    }
};

void prepareModel (ModuleModel& m)
{
    m.setSampleRate ((float) sampleRate);
    m.setMaxBlockSize (blockSize, true);
    m.reset();
    m.setTempo (120.0f);
    for (int j = 0; j < 8; ++j)
        m.setParameter (j, m.getParameterDefault (j));
    m.activate();
}

std::unique_ptr<TonvaleQR5172AudioProcessor> makeProcessor (int type)
{
    auto p = std::make_unique<TonvaleQR5172AudioProcessor>();
    p->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    p->getParameters()[TonvaleQR5172AudioProcessor::chorusTypeIndex]->setValueNotifyingHost ((float) type / 2.0f);
    p->prepareToPlay (sampleRate, blockSize);
    return p;
}

void processLocked (TonvaleQR5172AudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    const juce::ScopedLock sl (p.getCallbackLock()); // as the format client calls it
    p.processBlock (buffer, midi);
}

template <typename Model>
void modelAlone (benchmark::State& state)
{
    Input in;
    Model model;
    prepareModel (model);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        buffer.makeCopyOf (in.source, true);
        model.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

void processorOn (benchmark::State& state)
{
    Input in;
    auto p = makeProcessor ((int) state.range (0));
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (auto _ : state)
    {
        buffer.makeCopyOf (in.source, true);
        processLocked (*p, buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

// Silent blocks long after a signal: the models' states have decayed as far as
// they will (twenty seconds of silence), which is where denormals would show.
// To compare with ProcessBlockOn.
void processorSilenceAfterSignal (benchmark::State& state)
{
    Input in;
    auto p = makeProcessor ((int) state.range (0));
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int b = 0; b < (int) sampleRate / blockSize; ++b)
    {
        buffer.makeCopyOf (in.source, true);
        processLocked (*p, buffer);
    }
    for (int b = 0; b < 20 * (int) sampleRate / blockSize; ++b)
    {
        buffer.clear();
        processLocked (*p, buffer);
    }
    for (auto _ : state)
    {
        buffer.clear();
        processLocked (*p, buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

// A crossfade (Ensemble to Dimension, then back) per iteration. The first block
// of each also starts the switch (the incoming model is reset and activated):
// ProcessBlockCrossfade times the blocks after it, ModelSwitchStart that block.
void processorCrossfade (benchmark::State& state, bool timeFirstBlock)
{
    Input in;
    auto p = makeProcessor (0);
    auto& type = *p->getParameters()[TonvaleQR5172AudioProcessor::chorusTypeIndex];
    juce::AudioBuffer<float> buffer (2, blockSize);
    const int blocksPerFade = p->getAudioPathState().rampLength / blockSize;
    int next = 1;
    for (auto _ : state)
    {
        type.setValueNotifyingHost ((float) next / 2.0f);
        next = 1 - next;
        for (int b = 0; b < blocksPerFade; ++b)
        {
            const bool timed = (b == 0) == timeFirstBlock;
            if (! timed)
                state.PauseTiming();
            buffer.makeCopyOf (in.source, true);
            processLocked (*p, buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            if (! timed)
                state.ResumeTiming();
        }
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * (timeFirstBlock ? 1 : blocksPerFade - 1) * blockSize);
}

// The same samples through both models, each alone, doing what they do in the
// crossfade above: the incoming model is reset and activated and renders its
// first block untimed, then both render the remaining blocks of the fade.
void twoModelsAlone (benchmark::State& state)
{
    Input in;
    CE2Chorus a;
    DimensionCChorus b;
    prepareModel (a);
    prepareModel (b);
    ModuleModel* incoming = &b;
    ModuleModel* outgoing = &a;
    juce::AudioBuffer<float> buffer (2, blockSize);
    const int blocksPerFade = 2048 / blockSize;
    const juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int k = 0; k < blocksPerFade; ++k)
        {
            if (k == 0)
            {
                state.PauseTiming();
                incoming->reset();
                incoming->activate();
            }
            for (auto* m : { outgoing, incoming })
            {
                buffer.makeCopyOf (in.source, true);
                m->processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
            }
            if (k == 0)
                state.ResumeTiming();
        }
        std::swap (incoming, outgoing);
    }
    state.SetItemsProcessed ((int64_t) state.iterations() * (blocksPerFade - 1) * blockSize);
}
// The two sides of each comparison interleaved block by block, so that a
// change of clock speed or load hits both alike; the counter is the
// processor's cost over the models' alone, in percent.
using Clock = std::chrono::steady_clock;

template <typename Fn>
double timed (Fn&& fn)
{
    const auto start = Clock::now();
    fn();
    return std::chrono::duration<double> (Clock::now() - start).count();
}

template <typename Model>
void overheadEffectOn (benchmark::State& state, int type)
{
    Input in;
    Model model;
    prepareModel (model);
    auto p = makeProcessor (type);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const juce::ScopedNoDenormals noDenormals;
    double alone = 0.0, processor = 0.0;
    for (auto _ : state)
    {
        buffer.makeCopyOf (in.source, true);
        alone += timed ([&] { model.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize); });
        buffer.makeCopyOf (in.source, true);
        processor += timed ([&] { processLocked (*p, buffer); });
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["overhead_pct"] = 100.0 * (processor / alone - 1.0);
}

void overheadCrossfade (benchmark::State& state)
{
    Input in;
    CE2Chorus a;
    DimensionCChorus b;
    prepareModel (a);
    prepareModel (b);
    ModuleModel* incoming = &b;
    ModuleModel* outgoing = &a;
    auto p = makeProcessor (0);
    auto& type = *p->getParameters()[TonvaleQR5172AudioProcessor::chorusTypeIndex];
    const int blocksPerFade = p->getAudioPathState().rampLength / blockSize;
    juce::AudioBuffer<float> buffer (2, blockSize);
    const juce::ScopedNoDenormals noDenormals;
    double alone = 0.0, processor = 0.0;
    int next = 1;
    for (auto _ : state)
    {
        // The first block of a fade starts the switch (a reset and an
        // activation of the incoming model): not compared here.
        incoming->reset();
        incoming->activate();
        type.setValueNotifyingHost ((float) next / 2.0f);
        next = 1 - next;
        for (int k = 0; k < blocksPerFade; ++k)
        {
            double t = 0.0;
            for (auto* m : { outgoing, incoming })
            {
                buffer.makeCopyOf (in.source, true);
                t += timed ([&] { m->processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize); });
            }
            buffer.makeCopyOf (in.source, true);
            const double u = timed ([&] { processLocked (*p, buffer); });
            if (k > 0)
            {
                alone += t;
                processor += u;
            }
        }
        std::swap (incoming, outgoing);
    }
    state.counters["overhead_pct"] = 100.0 * (processor / alone - 1.0);
}
// Many plug-in instances on one thread, as a session's tracks: args model
// (0 Ensemble, 1 Dimension, 2 Tribunal) and the number of instances, each with
// its own parameters and buffer, rendered in turn; per_frame is per instance.
void processorInstances (benchmark::State& state)
{
    const int type = (int) state.range (0);
    const int count = (int) state.range (1);
    Input in;
    std::vector<std::unique_ptr<TonvaleQR5172AudioProcessor>> instances;
    std::vector<juce::AudioBuffer<float>> buffers;
    for (int k = 0; k < count; ++k)
    {
        const float spread = count > 1 ? (float) k / (float) (count - 1) : 0.5f;
        auto p = std::make_unique<TonvaleQR5172AudioProcessor>();
        p->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        auto& parameters = p->getParameters();
        parameters[TonvaleQR5172AudioProcessor::chorusTypeIndex]->setValueNotifyingHost ((float) type / 2.0f);
        parameters[TonvaleQR5172AudioProcessor::rateIndex]->setValueNotifyingHost (0.2f + 0.6f * spread);
        parameters[TonvaleQR5172AudioProcessor::depthIndex]->setValueNotifyingHost (0.1f + 0.9f * spread);
        parameters[TonvaleQR5172AudioProcessor::mixIndex]->setValueNotifyingHost (0.3f + 0.4f * spread);
        p->prepareToPlay (sampleRate, blockSize);
        instances.push_back (std::move (p));
        buffers.emplace_back (2, blockSize);
    }
    for (auto _ : state)
    {
        for (int k = 0; k < count; ++k)
        {
            auto& buffer = buffers[(size_t) k];
            buffer.makeCopyOf (in.source, true);
            processLocked (*instances[(size_t) k], buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }
    state.counters["per_frame"] = benchmark::Counter ((double) blockSize * count,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void overheadEnsemble (benchmark::State& state) { overheadEffectOn<CE2Chorus> (state, 0); }
void overheadDimension (benchmark::State& state) { overheadEffectOn<DimensionCChorus> (state, 1); }
void overheadTribunal (benchmark::State& state) { overheadEffectOn<TriChorus> (state, 2); }
} // namespace

BENCHMARK (overheadEnsemble)->Name ("Overhead/EffectOn/Ensemble");
BENCHMARK (overheadDimension)->Name ("Overhead/EffectOn/Dimension");
BENCHMARK (overheadTribunal)->Name ("Overhead/EffectOn/Tribunal");
BENCHMARK (overheadCrossfade)->Name ("Overhead/Crossfade/EnsembleAndDimension");

BENCHMARK (modelAlone<CE2Chorus>)->Name ("ModelAlone/Ensemble");
BENCHMARK (modelAlone<DimensionCChorus>)->Name ("ModelAlone/Dimension");
BENCHMARK (modelAlone<TriChorus>)->Name ("ModelAlone/Tribunal");
BENCHMARK (processorOn)->Name ("ProcessBlockOn")->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (processorSilenceAfterSignal)->Name ("ProcessBlockSilenceAfterSignal")->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (processorInstances)->Name ("ProcessorInstances")->ArgNames ({ "model", "instances" })->ArgsProduct ({ { 0, 1, 2 }, { 1, 8, 32, 128 } });
BENCHMARK (twoModelsAlone)->Name ("TwoModelsAlone/EnsembleAndDimension");
BENCHMARK_CAPTURE (processorCrossfade, steady, false)->Name ("ProcessBlockCrossfade/EnsembleAndDimension");
BENCHMARK_CAPTURE (processorCrossfade, start, true)->Name ("ModelSwitchStart/EnsembleToDimension");

BENCHMARK_MAIN();
