// Host state blobs: whatever a host hands to setStateInformation and
// setCurrentProgramStateInformation (through the readers those two call, for
// their result).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Fuzz::writeGeneratedSeeds ("state");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = Fuzz::processor();
    const int n = (int) std::min (size, (size_t) 1 << 20);
    const auto text = Fuzz::containerText (data, size);
    auto restoreState = [&] (Fuzz::Processor& q) { return (int) q.restoreState (data, n); };
    auto restoreCurrentProgram = [&] (Fuzz::Processor& q) { return (int) q.restoreCurrentProgramState (data, n); };

    auto before = Fuzz::snapshot (p);
    int result = restoreState (p);
    Fuzz::checkInvariants (p);
    Fuzz::checkAllOrNothing (p, before, result, text, restoreState);

    before = Fuzz::snapshot (p);
    result = restoreCurrentProgram (p);
    Fuzz::checkInvariants (p);
    Fuzz::checkAllOrNothing (p, before, result, text, restoreCurrentProgram);

    // And the overrides themselves, as the host calls them.
    p.setStateInformation (data, n);
    p.setCurrentProgramStateInformation (data, n);
    Fuzz::checkInvariants (p);
    Fuzz::checkStateRoundTrip (p);
    return 0;
}
