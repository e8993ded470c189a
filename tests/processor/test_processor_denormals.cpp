// Denormals in the audio callback. The models' one-pole filters and compander
// side-chains carry no denormal guard of their own: after a signal fades out
// their states decay towards zero and, unless the callback flushes denormals,
// settle on a subnormal number for good, which makes every later sample many
// times dearer (the compressor divides by such a value).
#include "ProcessorTestSupport.h"

#include <cfloat>
#include <string>

using namespace ProcessorTest;

namespace
{
using P = TonvaleQR5172AudioProcessor;

// Reaches a model's blocks, which the model keeps to itself: a member pointer
// formed through a derived class opens the protected members of any instance.
template <typename Model>
struct BlocksOf : Model
{
    template <typename F>
    static void forEachFilterBlockOf (Model& model, F& f)
    {
        const auto member = &BlocksOf::template forEachFilterBlock<F&>;
        (model.*member) (f);
    }
    static const OnePole& inputHighPassOf (Model& model) { return model.*(&BlocksOf::inputHighPass); }
};

struct NamedState
{
    std::string name;
    double value;
};

// The recursive signal states of every filter block of a model: one-poles,
// compander side-chains and their poles, and the analog-prototype filters'
// histories. (The delay lines keep their cells private; what enters them has
// passed the anti-aliasing filter's own guard.)
template <typename Model>
std::vector<NamedState> recursiveStates (Model& model)
{
    std::vector<NamedState> states;
    int index = 0;
    auto add = [&] (const char* field, double v) {
        states.push_back ({ "filter block " + std::to_string (index) + ": " + field, v });
    };
    auto visit = [&] (auto& block) {
        using Block = std::decay_t<decltype (block)>;
        if constexpr (std::is_same_v<Block, OnePole>)
        {
            add ("one-pole stateL", block.stateL);
            add ("one-pole stateR", block.stateR);
        }
        else if constexpr (std::is_same_v<Block, Compressor251> || std::is_same_v<Block, Expander251>)
        {
            add ("compander sidechainL", block.sidechainL);
            add ("compander sidechainR", block.sidechainR);
            add ("compander pole.stateL", block.pole.stateL);
            add ("compander pole.stateR", block.pole.stateR);
        }
        else if constexpr (std::is_base_of_v<SZBase, Block>)
        {
            for (int k = 1; k <= Block::order; ++k)
                for (double v : { block.xL[k], block.yL[k], block.xR[k], block.yR[k] })
                    add ("analog-prototype filter history", v);
        }
        ++index;
    };
    BlocksOf<Model>::forEachFilterBlockOf (model, visit);
    return states;
}

template <typename Model>
void expectSettledOnZero (Model& model)
{
    for (const auto& s : recursiveStates (model))
        EXPECT_NE (std::fpclassify (s.value), FP_SUBNORMAL) << s.name << " = " << s.value;

    // The input high-pass sees nothing but the silence: its low-pass state,
    // the slowest to decay, has come down to exactly zero. (Further on, the
    // analog filters' guard may leave a constant offset far above the
    // subnormal range, which the output high-pass then holds.)
    const auto& inputHighPass = BlocksOf<Model>::inputHighPassOf (model);
    EXPECT_EQ (inputHighPass.stateL, 0.0);
    EXPECT_EQ (inputHighPass.stateR, 0.0);
}

struct Case
{
    int model;
    int channels; // ins and outs: 2 runs the stereo path, 1 the mono path
};
} // namespace

TEST (ProcessorDenormals, SilenceAfterALoudSignalLeavesNoStateSubnormal)
{
    constexpr double rate = 44100.0;
    constexpr int block = 512;
    const int burstBlocks = (int) rate / block;           // about a second
    const int silentBlocks = 20 * (int) rate / block + 1; // twenty seconds

    for (const Case c : { Case { 0, 2 }, Case { 1, 2 }, Case { 2, 2 }, Case { 0, 1 }, Case { 1, 1 }, Case { 2, 1 } })
    {
        SCOPED_TRACE ("model " + std::to_string (c.model) + ", channels " + std::to_string (c.channels));
        auto p = std::make_unique<P>();
        setChoice (*p, P::chorusTypeIndex, c.model, 3);
        setParam (*p, P::depthIndex, 1.0f);
        p->setPlayConfigDetails (c.channels, c.channels, rate, block);
        p->prepareToPlay (rate, block);
        ASSERT_EQ (p->getAudioPathState().currentModel, c.model);

        const bool flushingBefore = juce::FloatVectorOperations::areDenormalsDisabled();
        Signal signal;
        juce::AudioBuffer<float> buffer (c.channels, block);
        for (int b = 0; b < burstBlocks; ++b)
        {
            signal.fill (buffer);
            buffer.applyGain (2.0f); // peaks near full scale
            process (*p, buffer);
        }

        int subnormalOutputs = 0;
        for (int b = 0; b < silentBlocks; ++b)
        {
            buffer.clear();
            process (*p, buffer);
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < block; ++i)
                    subnormalOutputs += std::fpclassify (buffer.getSample (ch, i)) == FP_SUBNORMAL ? 1 : 0;
        }
        EXPECT_EQ (subnormalOutputs, 0) << "the host would be handed subnormal samples";
        // The callback leaves the caller's floating-point mode as it found it.
        EXPECT_EQ (juce::FloatVectorOperations::areDenormalsDisabled(), flushingBefore);

        switch (c.model)
        {
            case 0: expectSettledOnZero (dynamic_cast<CE2Chorus&> (*p->getModel (0))); break;
            case 1: expectSettledOnZero (dynamic_cast<DimensionCChorus&> (*p->getModel (1))); break;
            default: expectSettledOnZero (dynamic_cast<TriChorus&> (*p->getModel (2))); break;
        }
    }
}
