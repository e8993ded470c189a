// The plug-in module's own translation unit: everything else comes from
// tonvale_shared and JUCE's format clients.
