// Preset files: any text handed to the patch readers as the preset menu hands
// a parsed file (and the same XML as state, as a foreign host might).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::writeGeneratedSeeds ("preset");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = Fuzz::processor();
    const auto text = Fuzz::presetText (data, size);
    const auto xml = Fuzz::parsePresetBytes (data, size);
    auto loadPreset = [&] (Fuzz::Processor& q) { return (int) q.loadPatchXml (Fuzz::parsePresetBytes (data, size).get(), true); };
    auto loadState = [&] (Fuzz::Processor& q) { return (int) q.loadPatchXml (Fuzz::parsePresetBytes (data, size).get(), false); };
    auto loadCurrentProgram = [&] (Fuzz::Processor& q)
    {
        const auto parsed = Fuzz::parsePresetBytes (data, size);
        return parsed != nullptr && q.loadCurrentProgramXml (*parsed) ? (int) stateLoaded : (int) invalidPatch;
    };

    auto before = Fuzz::snapshot (p);
    const auto result = p.loadPatchXml (xml.get(), true);
    if (result != invalidPatch && result != loaded && result != wrongProduct && result != newerVersion)
        __builtin_trap();
    Fuzz::checkAllOrNothing (p, before, result, text, loadPreset);
    (void) p.isPresetModified (xml.get());
    Fuzz::checkInvariants (p);

    // The preset the processor writes now loads back without a change.
    const auto written = p.createPatchXml (true);
    if (p.loadPatchXml (written.get(), true) != loaded || p.isPresetModified (written.get()))
        __builtin_trap();

    if (xml != nullptr)
    {
        before = Fuzz::snapshot (p);
        Fuzz::checkAllOrNothing (p, before, loadState (p), text, loadState);
        Fuzz::checkInvariants (p);

        before = Fuzz::snapshot (p);
        Fuzz::checkAllOrNothing (p, before, loadCurrentProgram (p), text, loadCurrentProgram);
        Fuzz::checkInvariants (p);
        Fuzz::checkStateRoundTrip (p);
    }
    return 0;
}
