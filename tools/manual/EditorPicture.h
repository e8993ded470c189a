#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The manual's picture of the editor: the real editor, drawn at twice its size
// with each control named beside it and a leader line to where it stands.
namespace EditorPicture
{
enum class Side
{
    left,
    right,
    top,
    bottom
};

struct Callout
{
    juce::String name;          // as the manual's paragraph names it
    juce::StringArray controls; // component names of the editor's children it points at
    Side side;                  // where the name stands beside the editor
    juce::Point<float> anchor;  // where the leader ends, in parts of the controls' bounds
};

// The controls the manual describes, in the order of its paragraphs.
const std::vector<Callout>& callouts();

constexpr int scale = 2;
constexpr int columnWidth = 220; // for the names left and right of the editor
constexpr int rowHeight = 60;    // for the names above and below it
constexpr int margin = 16;

// Where the editor's top-left corner lies in the picture.
constexpr int faceX = margin + columnWidth;
constexpr int faceY = margin + rowHeight;

// The editor's own picture with the callouts around it.
juce::Image draw (juce::Component& editor);

// A one-page PDF that shows image at dotsPerInch: an RGB image object with
// the pixels compressed (zlib), which groff's PDF output can place.
bool writePdf (const juce::Image& image, int dotsPerInch, const juce::File& file);
} // namespace EditorPicture
