// Host state blobs: whatever a host hands to setStateInformation and
// setCurrentProgramStateInformation.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = Fuzz::processor();
    const int n = (int) std::min (size, (size_t) 1 << 20);
    p.setStateInformation (data, n);
    Fuzz::checkInvariants (p);
    p.setCurrentProgramStateInformation (data, n);
    Fuzz::checkInvariants (p);
    Fuzz::checkStateRoundTrip (p);
    return 0;
}
