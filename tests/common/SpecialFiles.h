#pragma once

// File-system entries that only POSIX systems have, for the tests that a
// reader never blocks on or follows them. Windows file systems have no FIFO
// here: there the call fails, and the tests that need one are left out of the
// Windows run by name (tools/test-win64.sh).

#include <juce_core/juce_core.h>

#ifndef _WIN32
 #include <sys/stat.h>
#endif

inline bool makeFifo (const juce::File& file)
{
#ifdef _WIN32
    juce::ignoreUnused (file);
    return false;
#else
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
#endif
}
