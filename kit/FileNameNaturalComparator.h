#pragma once

#include <juce_core/juce_core.h>

// Orders files by name the way people count: "Preset 9" before "Preset 10",
// "alpha" before "Beta". Names that differ only in letter case (distinct files
// on a case-sensitive disk) fall back to a plain comparison, so that their
// order, and with it the item ids, is the same at every scan.
struct FileNameNaturalComparator
{
    static int compareElements (const juce::File& first, const juce::File& second);
    static int compareNames (const juce::String& first, const juce::String& second);
};
