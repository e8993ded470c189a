// Peak memory of a process that holds a number of plug-in instances, each
// prepared at one sample rate and playing (the models in turn, so every
// model's memory has been in use):
//   bench_instance_memory [instances [sample rate]]
// prints the process's peak resident memory (VmHWM) before the instances were
// made and after they played, and the difference per instance.
#include "CommandLine.h"
#include "PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
long statusKilobytes (const char* key)
{
    FILE* f = std::fopen ("/proc/self/status", "r");
    if (f == nullptr)
        return -1;
    char line[256];
    long value = -1;
    const size_t keyLength = std::strlen (key);
    while (std::fgets (line, sizeof line, f) != nullptr)
        if (std::strncmp (line, key, keyLength) == 0 && line[keyLength] == ':')
            value = std::strtol (line + keyLength + 1, nullptr, 10);
    std::fclose (f);
    return value;
}

const char* const usage =
    "Usage: bench_instance_memory [INSTANCES [SAMPLE-RATE]]\n"
    "\n"
    "Makes INSTANCES plug-in instances (1 to 10000, default 1), prepared at\n"
    "SAMPLE-RATE Hz (8000 to 768000, default 48000), plays each model through\n"
    "every one, and prints the process's peak resident memory (VmHWM) before\n"
    "and after, and the difference per instance, in kB.\n"
    "\n"
    "  --help, -h   this text\n";
} // namespace

int main (int argc, char** argv)
{
    int count = 1;
    double sampleRate = 48000.0;
    cli::CommandLine commandLine ("bench_instance_memory", usage);
    commandLine.positional ("INSTANCES", "a whole number from 1 to 10000", cli::wholeNumber (1, 10000, count), false)
        .positional ("SAMPLE-RATE", "a rate in Hz from 8000 to 768000", cli::number (8000.0, 768000.0, sampleRate), false);
    if (auto code = commandLine.parse (argc, argv))
        return *code;
    constexpr int blockSize = 512;
    const long before = statusKilobytes ("VmHWM");

    std::vector<std::unique_ptr<TonvaleQR5172AudioProcessor>> instances;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int k = 0; k < count; ++k)
    {
        auto p = std::make_unique<TonvaleQR5172AudioProcessor>();
        p->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        p->getParameters()[TonvaleQR5172AudioProcessor::depthIndex]->setValueNotifyingHost (static_cast<float> (k % 10) / 9.0f);
        p->prepareToPlay (sampleRate, blockSize);
        instances.push_back (std::move (p));
    }
    // Each model plays for about half a second, after its crossfade.
    const int blocksPerModel = static_cast<int> (sampleRate / blockSize / 2.0);
    for (int type = 0; type < 3; ++type)
        for (auto& p : instances)
        {
            p->getParameters()[TonvaleQR5172AudioProcessor::chorusTypeIndex]->setValueNotifyingHost (static_cast<float> (type) / 2.0f);
            for (int b = 0; b < blocksPerModel; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 0.3f * std::sin (0.01f * static_cast<float> (i + b * blockSize + ch)));
                const juce::ScopedLock lock (p->getCallbackLock());
                p->processBlock (buffer, midi);
            }
        }

    const long after = statusKilobytes ("VmHWM");
    std::printf ("instances %d  rate %.0f Hz  peak before %ld kB  peak after %ld kB  per instance %.1f kB\n", count, sampleRate, before, after,
                 static_cast<double> (after - before) / count);
    return 0;
}
