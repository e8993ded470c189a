#pragma once

// Helpers for the tests of the patch XML and the host state.
#include "ProcessorTestSupport.h"
#include "XmlContainer.h"

#include <cstring>

namespace ProcessorTest
{
inline juce::MemoryBlock wrapped (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

inline juce::MemoryBlock stateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Everything a state load may change, read straight from the processor (quicker
// than writing the state, and exact to the bit): the program table, the
// current program and what the parameters read.
struct ProgramTable
{
    std::vector<float> values, parameters;
    std::vector<int> channels;
    juce::StringArray paths;
    int current = -1;

    explicit ProgramTable (TonvaleQR5172AudioProcessor& p)
        : parameters (parameterValues (p)), current (p.getCurrentProgram())
    {
        for (auto& slot : p.programs)
        {
            channels.push_back (slot.activeChannel.load());
            for (int c = 0; c < 2; ++c)
            {
                paths.add (slot.presetPath[c]);
                for (auto& v : slot.values[c])
                    values.push_back (v.load());
            }
        }
    }

    bool operator== (const ProgramTable& o) const
    {
        auto sameBits = [] (const std::vector<float>& a, const std::vector<float>& b)
        { return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0; };
        return sameBits (values, o.values) && sameBits (parameters, o.parameters) && channels == o.channels
               && paths == o.paths && current == o.current;
    }
    bool operator!= (const ProgramTable& o) const { return ! operator== (o); }
};

// The preset file as the preset menu writes it.
inline juce::String presetFileText (const juce::XmlElement& xml)
{
    juce::MemoryOutputStream out;
    xml.writeTo (out, {});
    return out.toString();
}

// Programs that all differ: values, channels and paths (the paths start with
// pathPrefix, so that two tables filled with other seeds differ in every path).
inline void fillDistinctPrograms (TonvaleQR5172AudioProcessor& p, int seed = 99, const juce::String& pathPrefix = "Bank ")
{
    juce::Random random (seed);
    for (int prog = 0; prog < 12; ++prog)
    {
        p.programs[prog].activeChannel = (prog % 3 == 0) ? 1 : 0;
        for (int c = 0; c < 2; ++c)
        {
            p.programs[prog].presetPath[c] = pathPrefix + juce::String (prog) + "\\Sound " + juce::String (c) + ".qlpt";
            for (int i = 0; i < 9; ++i)
            {
                const auto& info = *p.paramInfos[i];
                float v = random.nextFloat();
                if (info.isBool())
                    v = v < 0.5f ? 0.0f : 1.0f;
                else if (info.isChoice)
                    v = info.normalise ((float) random.nextInt (info.maxValue + 1));
                else
                    v = (float) juce::roundToInt (v * 100000.0f) / 100000.0f; // five decimals survive
                p.programs[prog].values[c][i] = v;
            }
        }
    }
}
} // namespace ProcessorTest
