/*
 * Compares files by their file names only, so the folders holding them play no part in the order.
 */
#include "FileNameNaturalComparator.h"

int FileNameNaturalComparator::compareElements (const juce::File& first, const juce::File& second)
{
    return compareNames (first.getFileName(), second.getFileName());
}

int FileNameNaturalComparator::compareNames (const juce::String& first, const juce::String& second)
{
    const int natural = first.compareNatural (second);
    // A natural tie falls to the plain comparison, which returns zero only for identical names.
    return natural != 0 ? natural : first.compare (second);
}
