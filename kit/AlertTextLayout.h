#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// How an alert's message is set: the font it is drawn in, its lines, and how
// much narrower than at that font each line is drawn (1 but for a single word
// a little too wide for a line).
struct AlertTextLayout
{
    juce::Font font;
    juce::StringArray lines;
    std::vector<float> widthScales;

    float height() const { return font.getHeight() * (float) lines.size(); }
};

// Sets text in lines of at most width at font. Words break at spaces and at the
// text's own line breaks. A web address, or a path (a word, or a text in double
// quotes, holding '/' or '\'), breaks after its separators; a part of it still
// too wide for a line breaks at its spaces. A word still too wide is drawn a
// little narrower when that is enough, and otherwise breaks between
// characters. When the lines would be taller than height the font is made
// smaller, down to 0.7 of its size; with the narrowing no line is drawn
// narrower than 0.7 of its width at font. Only a text that does not fit even
// then is set smaller still (to half the size at most) rather than lose
// characters, and one that does not fit at half the size shows the middle
// folders of its paths in double quotes as "…", as few as it must; the files'
// own names and the other words stay whole. The lines hold the text's
// characters in order, every space as typed (a tab as one space) but the one
// a line break is made at.
AlertTextLayout layoutAlertText (const juce::String& text, const juce::Font& font, float width, float height);
