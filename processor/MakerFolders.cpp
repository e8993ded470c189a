#include "MakerFolders.h"

namespace
{
juce::CriticalSection overrideLock;
juce::File userOverride, commonOverride;
} // namespace

namespace MakerFolders
{
juce::File userMakerFolder()
{
    {
        const juce::ScopedLock sl (overrideLock);
        if (userOverride != juce::File())
            return userOverride;
    }
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Morvel");
}

juce::File commonMakerFolder()
{
    {
        const juce::ScopedLock sl (overrideLock);
        if (commonOverride != juce::File())
            return commonOverride;
    }
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getChildFile ("Morvel");
}

juce::File presetsFolder() { return userMakerFolder().getChildFile ("Presets").getChildFile ("TonvaleQR5172"); }
juce::File settingsFolder() { return userMakerFolder().getChildFile ("Settings"); }
juce::File factoryPresetsFolder() { return commonMakerFolder().getChildFile ("Default Presets").getChildFile ("TonvaleQR5172"); }
juce::File userManualsFolder() { return commonMakerFolder().getChildFile ("User Manuals"); }

void overrideRootsForTesting (const juce::File& userMaker, const juce::File& commonMaker)
{
    const juce::ScopedLock sl (overrideLock);
    userOverride = userMaker;
    commonOverride = commonMaker;
}
} // namespace MakerFolders
