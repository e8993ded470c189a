#pragma once

// Pictures that tests leave in the build folder for a person to look at. Each
// is written under a random temporary name beside its target and renamed over
// it in one step, so that a viewer or a second run never meets a half-written
// file.

#include <juce_graphics/juce_graphics.h>

// True when the PNG was written, read back at the picture's size and put in place.
inline bool writeReviewPicture (const juce::Image& picture, const juce::File& target)
{
    juce::TemporaryFile temp (target);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (picture, out))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (juce::ImageFileFormat::loadFrom (temp.getFile()).getBounds() != picture.getBounds())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}
