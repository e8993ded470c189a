// Fingerprints of the models' exact output: every model, both paths, StereoOn
// off and on, at 44.1, 48, 96 and 192 kHz, over a script of parameter changes,
// a model switch and an on/off fade. The table was recorded from the plain
// full-length delay buffers; any change to how the delay memory is kept must
// leave every bit of the output as it was.
#include "test_models_support.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using namespace modeltest;

// What happens at a block boundary (the processor applies changes there).
enum class Event
{
    deepAndFast,   // Depth 1 (10 ms, the deepest sweep), Rate 1 (20 Hz)
    mixAndLevel,   // Mix 0.8, Level 0.3
    tempoSync,     // SyncOn, a fast note value, then a tempo change
    tempoChange,   //
    shallow,       // Depth 0 (0.01 ms) and a slow free rate
    modelSwitch,   // reset and activate, as a switch to this model does
    effectOff,     // OnBypass off: fades out, then the lines are cleared
    effectOn,      // and fades in again
    stereoToggle,  // StereoOn flipped
};

// A scripted event and the time in seconds at which it is due; renderScript applies it at the
// first block boundary at or after seconds × sample rate, so the sample where it lands depends on
// the block sizes below.
struct Cue
{
    double seconds;
    Event event;
};

// The first 2.4 s run without emptying the lines, so the writes wrap round the
// 2.11 s buffer; the switch and the fade then restart them.
const Cue script[] = {
    { 0.25, Event::deepAndFast }, { 0.60, Event::mixAndLevel }, { 0.90, Event::tempoSync },   { 1.20, Event::tempoChange },
    { 1.70, Event::shallow },     { 1.95, Event::deepAndFast }, { 2.40, Event::modelSwitch }, { 2.55, Event::effectOff },
    { 2.62, Event::effectOn },    { 2.75, Event::stereoToggle },
};
// Length of each render; at 48 kHz this is 141600 samples, and every cue, the last at 2.75 s,
// falls inside it.
constexpr double scriptSeconds = 2.95;
// Block lengths taken in turn and repeated, odd sizes among them, so cues land on uneven
// boundaries: one pass sums to 2544, so at 44.1 kHz the first cue (sample 11025) is missed at
// start 10749 and applied at 11773, after four passes and then 512, 61 and 1024.
const int blockSizes[] = { 512, 61, 1024, 7, 300, 512, 128 };

// Turns one event into calls on the model; every parameter goes through setParameter and then
// parameterChanged, kept together by the lambda. stereoOn is the caller's flag by reference, so
// each stereoToggle flips the setting left by the previous one.
template <typename Model>
void apply (Model& model, Event event, float sampleRate, bool& stereoOn)
{
    auto set = [&model] (int index, float value) {
        model.setParameter (index, value);
        model.parameterChanged (index);
    };
    switch (event)
    {
        case Event::deepAndFast:
            set (ModelParameters::depth, 1.0f);
            set (ModelParameters::rate, 1.0f);
            break;
        case Event::mixAndLevel:
            set (ModelParameters::mix, 0.8f);
            set (ModelParameters::level, 0.3f);
            break;
        case Event::tempoSync:
            set (ModelParameters::rateSync, 16.0f / 18.0f);
            set (ModelParameters::syncOn, 1.0f);
            break;
        case Event::tempoChange: model.setTempo (97.0f); break;
        case Event::shallow:
            set (ModelParameters::syncOn, 0.0f);
            set (ModelParameters::depth, 0.0f);
            set (ModelParameters::rate, 0.1f);
            break;
        case Event::modelSwitch:
            model.reset();
            model.setSampleRate (sampleRate); // an unchanged rate, as a second prepare gives it
            model.activate();
            break;
        case Event::effectOff: set (ModelParameters::onBypass, 0.0f); break;
        case Event::effectOn: set (ModelParameters::onBypass, 1.0f); break;
        case Event::stereoToggle:
            // Flipping the flag itself keeps renderScript's copy in step for the next toggle.
            stereoOn = ! stereoOn;
            set (ModelParameters::stereoOn, stereoOn ? 1.0f : 0.0f);
            break;
    }
}

// Renders the whole script through one freshly made model, processing noise plus a tone per
// channel in place, so after the loop the buffers hold the output that is hashed.
template <typename Model>
std::uint64_t renderScript (float sampleRate, Path path, bool stereoOn)
{
    Settings s;
    s.sampleRate = sampleRate;
    // The largest entry in blockSizes, so no block handed to the model is longer than this.
    s.blockSize = 1024;
    s.stereo = stereoOn;
    s.depth = 0.7f;
    s.rate = 0.6f;
    auto model = makeModel<Model> (s);

    // Truncated to whole samples, e.g. 2.95 × 44100 gives 130095.
    const int total = static_cast<int> (scriptSeconds * sampleRate);
    auto left = noise (total, 0.3, 5);
    auto right = noise (total, 0.3, 9);
    const auto toneL = sine (total, 440.0, sampleRate, 0.4);
    const auto toneR = sine (total, 660.0, sampleRate, 0.4, 1.0);
    for (size_t n = 0; n < left.size(); ++n)
    {
        left[n] += toneL[n];
        right[n] += toneR[n];
    }

    size_t cue = 0;
    int block = 0;
    for (int start = 0; start < total;)
    {
        // A while rather than an if, so cues that fall due before the same boundary are all
        // applied, in script order, before the next block runs.
        while (cue < std::size (script) && start >= static_cast<int> (script[cue].seconds * sampleRate))
            apply (*model, script[cue++].event, sampleRate, stereoOn);
        // Capped by what remains, so the last block ends exactly at total.
        const int n = std::min (blockSizes[block++ % std::size (blockSizes)], total - start);
        if (path == Path::stereo)
            model->processStereo (left.data() + start, right.data() + start, n);
        else
            model->processMono (left.data() + start, n);
        start += n;
    }

    Fnv1a hash;
    for (size_t n = 0; n < left.size(); ++n)
    {
        hash.add (left[n]);
        // The mono path never touches right, which stays as generated, so only left is hashed for
        // it.
        if (path == Path::stereo)
            hash.add (right[n]);
    }
    return hash.value;
}

// One recorded row: the model name as render takes it, the rate in Hz, which process path, the
// StereoOn setting and the expected hash.
struct Fingerprint
{
    const char* model;
    int rate;
    bool stereoPath;
    bool stereoOn;
    std::uint64_t hash;
};

// Looked up by model, rate, path and StereoOn together; a combination with no row fails the test
// instead of passing, and were two rows to match, the later one would be compared.
const Fingerprint fingerprints[] = {
    { "Ensemble", 44100, true, false, 0x97ef88fc8599b767ull },
    { "Ensemble", 44100, true, true, 0x0238bd11dd220307ull },
    { "Ensemble", 44100, false, false, 0xf8976c8990bc49caull },
    { "Ensemble", 44100, false, true, 0xf8976c8990bc49caull },
    { "Ensemble", 48000, true, false, 0xb676de0c03ace491ull },
    { "Ensemble", 48000, true, true, 0x2b5b1896bfe2b127ull },
    { "Ensemble", 48000, false, false, 0xbb89d773b7e522baull },
    { "Ensemble", 48000, false, true, 0xbb89d773b7e522baull },
    { "Ensemble", 96000, true, false, 0xc870468f7f199917ull },
    { "Ensemble", 96000, true, true, 0x2b14feccd59b94a5ull },
    { "Ensemble", 96000, false, false, 0x08b568505a3fb2a2ull },
    { "Ensemble", 96000, false, true, 0x08b568505a3fb2a2ull },
    { "Ensemble", 192000, true, false, 0x409a830e89c8e8feull },
    { "Ensemble", 192000, true, true, 0x03d504f3bbc6c221ull },
    { "Ensemble", 192000, false, false, 0x56e29a0410c65808ull },
    { "Ensemble", 192000, false, true, 0x56e29a0410c65808ull },
    { "Dimension", 44100, true, false, 0xf46e0def5c56474cull },
    { "Dimension", 44100, true, true, 0x9c9efb85961323f4ull },
    { "Dimension", 44100, false, false, 0xb9b26b5a96fa8e53ull },
    { "Dimension", 44100, false, true, 0xb9b26b5a96fa8e53ull },
    { "Dimension", 48000, true, false, 0xb08cdcb9103b835dull },
    { "Dimension", 48000, true, true, 0x41cb0ff2f953f405ull },
    { "Dimension", 48000, false, false, 0xd164a77dd9accab8ull },
    { "Dimension", 48000, false, true, 0xd164a77dd9accab8ull },
    { "Dimension", 96000, true, false, 0xcaf7fdca599c1439ull },
    { "Dimension", 96000, true, true, 0x49a660b30bced3f2ull },
    { "Dimension", 96000, false, false, 0x9fc31df7d88ab690ull },
    { "Dimension", 96000, false, true, 0x9fc31df7d88ab690ull },
    { "Dimension", 192000, true, false, 0xf4eb73ea82e32b37ull },
    { "Dimension", 192000, true, true, 0x6fe092f2f01431a0ull },
    { "Dimension", 192000, false, false, 0x8e97e52ea3a6041bull },
    { "Dimension", 192000, false, true, 0x8e97e52ea3a6041bull },
    { "Tribunal", 44100, true, false, 0x110390074352a768ull },
    { "Tribunal", 44100, true, true, 0x6e606904c791d990ull },
    { "Tribunal", 44100, false, false, 0x9b2f57c92ebd8d67ull },
    { "Tribunal", 44100, false, true, 0x9b2f57c92ebd8d67ull },
    { "Tribunal", 48000, true, false, 0x95577d68d222d7cbull },
    { "Tribunal", 48000, true, true, 0x5b077d2b1fc074c0ull },
    { "Tribunal", 48000, false, false, 0x4957f2156b440583ull },
    { "Tribunal", 48000, false, true, 0x4957f2156b440583ull },
    { "Tribunal", 96000, true, false, 0xe446ce6f75c8189cull },
    { "Tribunal", 96000, true, true, 0xe5f25b5532209b60ull },
    { "Tribunal", 96000, false, false, 0xed07b9d85d0b8d82ull },
    { "Tribunal", 96000, false, true, 0xed07b9d85d0b8d82ull },
    { "Tribunal", 192000, true, false, 0x614950ec7ebebea1ull },
    { "Tribunal", 192000, true, true, 0x6e6b27cb0c67754full },
    { "Tribunal", 192000, false, false, 0xd49c2ff02bc65811ull },
    { "Tribunal", 192000, false, true, 0xd49c2ff02bc65811ull },
};

// Maps the table's names to model types; any name other than the first two renders TriChorus.
std::uint64_t render (const std::string& model, float rate, bool stereoPath, bool stereoOn)
{
    const Path path = stereoPath ? Path::stereo : Path::mono;
    if (model == "Ensemble")
        return renderScript<CE2Chorus> (rate, path, stereoOn);
    if (model == "Dimension")
        return renderScript<DimensionCChorus> (rate, path, stereoOn);
    return renderScript<TriChorus> (rate, path, stereoOn);
}
} // namespace

// Walks 3 models × 4 rates × 2 paths × 2 settings, 48 renders, one for each row of the table.
TEST (ModelOutputHashes, EveryModelPathAndRateRendersTheRecordedBits)
{
    for (const char* model : { "Ensemble", "Dimension", "Tribunal" })
        for (int rate : { 44100, 48000, 96000, 192000 })
            for (bool stereoPath : { true, false })
                for (bool stereoOn : { false, true })
                {
                    const std::uint64_t actual = render (model, static_cast<float> (rate), stereoPath, stereoOn);
                    // The actual result written out exactly as a fingerprints entry, attached to
                    // the failure message whether the row is missing or differs.
                    char row[160];
                    std::snprintf (row, sizeof row, "{ \"%s\", %d, %s, %s, 0x%016" PRIx64 "ull },", model, rate,
                                   stereoPath ? "true" : "false", stereoOn ? "true" : "false", actual);
                    const Fingerprint* recorded = nullptr;
                    for (const auto& f : fingerprints)
                        if (f.model == std::string (model) && f.rate == rate && f.stereoPath == stereoPath && f.stereoOn == stereoOn)
                            recorded = &f;
                    if (recorded == nullptr)
                        ADD_FAILURE() << "no recorded row for " << row;
                    else
                        EXPECT_EQ (actual, recorded->hash) << row;
                }
}

// The delay memory of one plug-in instance (all three models, twelve lines):
// what the voices can read, not the 2.11 s buffer their positions run over.
TEST (ModelOutputHashes, AnInstanceKeepsOnlyWhatItsVoicesCanRead)
{
    // Byte ceilings per rate, fourfold at 192 kHz as the rate is: 153600 and 614400 bytes.
    const std::pair<float, size_t> limits[] = { { 48000.0f, 150u * 1024u }, { 192000.0f, 600u * 1024u } };
    for (const auto& [rate, limit] : limits)
    {
        Settings s;
        s.sampleRate = rate;
        auto ensemble = makeModel<CE2Chorus> (s);
        auto dimension = makeModel<DimensionCChorus> (s);
        auto tribunal = makeModel<TriChorus> (s);
        size_t bytes = 0;
        int lines = 0;
        // Adds each line's stored cells as doubles and counts the line; a line must also store
        // under a fiftieth of its buffer length, so a 100000-cell buffer would allow fewer than
        // 2000 cells.
        auto count = [&] (ModulatingDelayLine& line) {
            bytes += static_cast<size_t> (line.getStoredCells()) * sizeof (double);
            ++lines;
            EXPECT_LT (line.getStoredCells(), line.getBufferLength() / 50) << rate;
        };
        ensemble->eachDelayLine (count);
        dimension->eachDelayLine (count);
        tribunal->eachDelayLine (count);
        // Three models' lines reached through their own eachDelayLine, so this also checks that
        // every line is visited once.
        EXPECT_EQ (lines, 12);
        // At 48 kHz the ceiling is 19200 doubles, 1600 per line on average over the twelve.
        EXPECT_LE (bytes, limit) << rate;
    }
}
