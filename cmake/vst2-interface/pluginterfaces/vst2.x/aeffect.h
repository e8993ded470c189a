// The 2.4 plug-in interface as JUCE's client and host code include it, on top
// of FST (Debian's fst-dev), an independent re-implementation of that
// interface. This layer changes two declarations to the sizes that hosts
// allocate and that JUCE writes into:
// - the speaker arrangement: FST declares a flexible array of speakers, while
//   JUCE sizes its copies for a fixed block of eight and writes them in place;
// - the pin properties: FST's record ends at the short label, while JUCE
//   writes one byte more than the short label holds (its terminator), which
//   lands in the reserve that follows the label in what hosts allocate.
#ifndef TONVALE_VST2_INTERFACE_AEFFECT_H
#define TONVALE_VST2_INTERFACE_AEFFECT_H

#define FST2VST 1 // the interface's own type names (AEffect)
#define VstSpeakerArrangement VstSpeakerArrangementWithFlexibleSpeakers
#define VstPinProperties VstPinPropertiesWithoutReserve
#include <pluginterfaces/fst/fst.h>
#undef VstSpeakerArrangement
#undef VstPinProperties

typedef struct
{
    t_fstInt32 type;
    t_fstInt32 numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

typedef struct
{
    char label[kVstMaxLabelLen];
    t_fstInt32 flags;
    t_fstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char reserved[48];
} VstPinProperties;

#endif
