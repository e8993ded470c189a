// Preset files: any text handed to the patch readers as the preset menu hands
// a parsed file (and the same XML as state, as a foreign host might).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = Fuzz::processor();
    const auto xml = Fuzz::parsePresetBytes (data, size);

    const auto result = p.loadPatchXml (xml.get(), true);
    if (result != invalidPatch && result != loaded && result != wrongProduct && result != newerVersion)
        __builtin_trap();
    (void) p.isPresetModified (xml.get());
    Fuzz::checkInvariants (p);

    // The preset the processor writes now loads back without a change.
    const auto written = p.createPatchXml (true);
    if (p.loadPatchXml (written.get(), true) != loaded || p.isPresetModified (written.get()))
        __builtin_trap();

    if (xml != nullptr)
    {
        (void) p.loadPatchXml (xml.get(), false);
        Fuzz::checkInvariants (p);
        (void) p.loadCurrentProgramXml (*xml);
        Fuzz::checkInvariants (p);
        Fuzz::checkStateRoundTrip (p);
    }
    return 0;
}
