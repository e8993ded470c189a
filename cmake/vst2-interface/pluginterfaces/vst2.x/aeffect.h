// The 2.4 plug-in interface as JUCE's client and host code include it, on top
// of FST (Debian's fst-dev), an independent re-implementation of that
// interface. This layer changes one declaration: FST declares the speaker
// arrangement with a flexible array of speakers, while JUCE sizes its copies
// for a fixed block of eight speakers and writes them in place, so a stereo
// arrangement built on FST's declaration is written past its allocation.
// Hosts allocate the fixed form, which is the layout declared here.
#ifndef TONVALE_VST2_INTERFACE_AEFFECT_H
#define TONVALE_VST2_INTERFACE_AEFFECT_H

#define FST2VST 1 // the interface's own type names (AEffect)
#define VstSpeakerArrangement VstSpeakerArrangementWithFlexibleSpeakers
#include <pluginterfaces/fst/fst.h>
#undef VstSpeakerArrangement

typedef struct
{
    t_fstInt32 type;
    t_fstInt32 numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

#endif
