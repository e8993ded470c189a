// The output of every model, path and sample rate, reduced to a 64-bit hash of
// the samples' bits and compared with one table. The table was taken from the
// engine as it renders on x86-64; the same test program built for another
// processor must reproduce it, so any change of arithmetic (contraction into
// fused multiply-adds, a different vector mapping, another evaluation order)
// shows up as a changed hash. The input and the run avoid the C library's
// mathematical functions, so only the engine's own use of them enters.

#include "test_models_support.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

using namespace modeltest;

namespace
{
struct HashCase
{
    const char* model;
    const char* path;
    float sampleRate;
    std::uint64_t hash;
};

struct RenderPath
{
    const char* name;
    Path path;
    bool stereoOn;
};

// The mono path renders alike with StereoOn on or off.
constexpr RenderPath renderPaths[] = { { "stereo", Path::stereo, false }, { "stereo StereoOn", Path::stereo, true }, { "mono", Path::mono, false } };

// To renew after an intended change of the output: run the test and copy the
// table it prints on failure.
constexpr HashCase expectedHashes[] = {
    { "CE2Chorus", "stereo", 44100.0f, 0xcc14d6996a27fdafull },
    { "CE2Chorus", "stereo", 48000.0f, 0xd3b3c2e665859558ull },
    { "CE2Chorus", "stereo", 96000.0f, 0x78c27395895ea700ull },
    { "CE2Chorus", "stereo", 192000.0f, 0xf96491fea05f35e5ull },
    { "CE2Chorus", "stereo StereoOn", 44100.0f, 0xff022b966963fc30ull },
    { "CE2Chorus", "stereo StereoOn", 48000.0f, 0xdaa29350857cf656ull },
    { "CE2Chorus", "stereo StereoOn", 96000.0f, 0x681c50e223aa01cdull },
    { "CE2Chorus", "stereo StereoOn", 192000.0f, 0x32e9672774ba8bccull },
    { "CE2Chorus", "mono", 44100.0f, 0xeceb33d65e5244abull },
    { "CE2Chorus", "mono", 48000.0f, 0x6e4d358dbeb187f4ull },
    { "CE2Chorus", "mono", 96000.0f, 0x11292e632286f2bfull },
    { "CE2Chorus", "mono", 192000.0f, 0x88a6d1e86f20c133ull },
    { "DimensionCChorus", "stereo", 44100.0f, 0x8dd1cbcd3d6dcc65ull },
    { "DimensionCChorus", "stereo", 48000.0f, 0xc695c443280b67a9ull },
    { "DimensionCChorus", "stereo", 96000.0f, 0x2f953b522c9741c0ull },
    { "DimensionCChorus", "stereo", 192000.0f, 0x32c49cc470df5848ull },
    { "DimensionCChorus", "stereo StereoOn", 44100.0f, 0x4010992393e5f89cull },
    { "DimensionCChorus", "stereo StereoOn", 48000.0f, 0x5b8c123d8cd22b36ull },
    { "DimensionCChorus", "stereo StereoOn", 96000.0f, 0xe5b2a0fbfff8a64eull },
    { "DimensionCChorus", "stereo StereoOn", 192000.0f, 0x3c8a824769b698dfull },
    { "DimensionCChorus", "mono", 44100.0f, 0x6319591ffaf327acull },
    { "DimensionCChorus", "mono", 48000.0f, 0x96fa14a3417e4e56ull },
    { "DimensionCChorus", "mono", 96000.0f, 0xbaccf020361bbc4dull },
    { "DimensionCChorus", "mono", 192000.0f, 0xe67a075049ef7577ull },
    { "TriChorus", "stereo", 44100.0f, 0xa6328fdb6e1e7c07ull },
    { "TriChorus", "stereo", 48000.0f, 0xe9cfa98dd9d27d36ull },
    { "TriChorus", "stereo", 96000.0f, 0x4235099e4993c969ull },
    { "TriChorus", "stereo", 192000.0f, 0x896926f739a67c8aull },
    { "TriChorus", "stereo StereoOn", 44100.0f, 0xd13714431fe156d1ull },
    { "TriChorus", "stereo StereoOn", 48000.0f, 0x1a379a6147953e42ull },
    { "TriChorus", "stereo StereoOn", 96000.0f, 0x784ddb13862a6857ull },
    { "TriChorus", "stereo StereoOn", 192000.0f, 0xb725fd0c281bdb5full },
    { "TriChorus", "mono", 44100.0f, 0xe8639a56121c2abeull },
    { "TriChorus", "mono", 48000.0f, 0x3fa1cd92a24ce3ebull },
    { "TriChorus", "mono", 96000.0f, 0x1caba4d514a5c1a2ull },
    { "TriChorus", "mono", 192000.0f, 0x1e005218e5fe1de8ull },
};

// Noise plus a tone at a hundredth of the sample rate from a resonator
// recursion with a written-out coefficient (no sin()), a burst of NaNs and a
// stretch near the denormal range.
void makeInput (std::vector<float>& left, std::vector<float>& right, int length)
{
    left = noise (length, 0.5, 3);
    right = noise (length, 0.5, 8);
    const double twoCos = 1.9960534568565431; // 2 cos (2 pi / 100)
    double y1 = 0.0, y2 = -0.0188372;         // amplitude about 0.3
    for (int i = 0; i < length; ++i)
    {
        const double y = twoCos * y1 - y2;
        y2 = y1;
        y1 = y;
        left[static_cast<size_t> (i)] += static_cast<float> (y);
        if (i > length * 9 / 10)
            right[static_cast<size_t> (i)] *= 1e-30f;
    }
    for (int i = 3000; i < 3008; ++i)
        left[static_cast<size_t> (i)] = std::numeric_limits<float>::quiet_NaN();
}

// Renders the input in blocks of varying length, with parameter changes, a
// StereoOn switch, a tempo change and a bypass fade out and back in between.
template <typename Model>
std::uint64_t renderHash (Path path, bool stereoOn, float sampleRate)
{
    Settings s;
    s.sampleRate = sampleRate;
    s.stereo = stereoOn;
    s.depth = 0.7f;
    s.rate = 0.6f;
    auto model = makeModel<Model> (s);

    const int length = static_cast<int> (1.2f * sampleRate);
    std::vector<float> left, right;
    makeInput (left, right, length);

    const auto change = [&model] (int index, float value) {
        model->setParameter (index, value);
        model->parameterChanged (index);
    };

    unsigned seed = 77;
    int block = 0;
    for (int start = 0; start < length; ++block)
    {
        seed = seed * 1103515245u + 12345u;
        const int n = std::min (1 + static_cast<int> ((seed >> 16) % 900u), length - start);
        switch (block)
        {
            case 5: change (ModelParameters::depth, 0.15f); break;
            case 9: change (ModelParameters::mix, 0.85f); break;
            case 13: change (ModelParameters::level, 0.35f); break;
            case 17: change (ModelParameters::rate, 0.95f); break;
            case 21:
                change (ModelParameters::syncOn, 1.0f);
                change (ModelParameters::rateSync, 13.0f / 18.0f);
                break;
            case 25: model->setTempo (91.0f); break;
            case 29: change (ModelParameters::stereoOn, stereoOn ? 0.0f : 1.0f); break;
            case 33: change (ModelParameters::onBypass, 0.0f); break;
            case 38: change (ModelParameters::onBypass, 1.0f); break;
            default: break;
        }
        if (path == Path::stereo)
            model->processStereo (left.data() + start, right.data() + start, n);
        else
            model->processMono (left.data() + start, n);
        start += n;
    }

    Fnv1a hash;
    hash.add (left);
    if (path == Path::stereo)
        hash.add (right);
    return hash.value;
}

std::uint64_t renderHash (const std::string& model, Path path, bool stereoOn, float sampleRate)
{
    if (model == "CE2Chorus")
        return renderHash<CE2Chorus> (path, stereoOn, sampleRate);
    if (model == "DimensionCChorus")
        return renderHash<DimensionCChorus> (path, stereoOn, sampleRate);
    return renderHash<TriChorus> (path, stereoOn, sampleRate);
}
} // namespace

TEST (ModelHashes, EveryModelPathAndRateRendersTheTabledOutput)
{
    std::string table;
    bool allEqual = true;
    size_t checked = 0;
    for (const char* model : { "CE2Chorus", "DimensionCChorus", "TriChorus" })
    {
        for (const RenderPath& path : renderPaths)
        {
            for (const float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
            {
                const std::uint64_t hash = renderHash (model, path.path, path.stereoOn, rate);
                char line[160];
                std::snprintf (line, sizeof line, "    { \"%s\", \"%s\", %.1ff, 0x%016" PRIx64 "ull },\n", model, path.name,
                               static_cast<double> (rate), hash);
                table += line;

                const HashCase* expected = nullptr;
                for (const auto& c : expectedHashes)
                    if (model == std::string (c.model) && std::string (path.name) == c.path && c.sampleRate == rate)
                        expected = &c;
                if (expected == nullptr)
                {
                    allEqual = false;
                    ADD_FAILURE() << "no table entry for " << line;
                    continue;
                }
                ++checked;
                if (expected->hash != hash)
                {
                    allEqual = false;
                    ADD_FAILURE() << "output differs from the table: " << line;
                }
            }
        }
    }
    EXPECT_EQ (checked, std::size (expectedHashes)) << "the table holds cases the test no longer renders";
    if (! allEqual)
        std::printf ("The hashes this build renders:\n%s", table.c_str());
}
