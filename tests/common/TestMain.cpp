// Test entry point: JUCE's message manager exists for every test, as it does in
// a host, and is shut down after the last one.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "UniqueTempFolder.h"

#include <cstdlib>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace
{
// The process gets a home folder of its own, so that whatever a test forgets to
// redirect lands there and never in the person's documents or settings. The X
// server's cookie stays reachable where it was found through the old home.
// Windows finds its folders through the shell rather than HOME; there the Wine
// runner's private prefix (tools/wine-run.sh) keeps them apart instead.
void useOwnHomeFolder ([[maybe_unused]] const juce::File& home)
{
#ifndef _WIN32
    if (std::getenv ("XAUTHORITY") == nullptr)
        if (const char* old = std::getenv ("HOME"))
        {
            const std::string cookie = std::string (old) + "/.Xauthority";
            if (::access (cookie.c_str(), R_OK) == 0)
                ::setenv ("XAUTHORITY", cookie.c_str(), 1);
        }
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
#endif
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const UniqueTempFolder home ("tonvale-test-home");
    useOwnHomeFolder (home.get());
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
