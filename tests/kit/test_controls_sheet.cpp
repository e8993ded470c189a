// Writes control-sheet.png into the build folder: the pedal face with the
// real controls at their editor bounds in two sets of states, every frame of
// the button strips, the knob and lever at several values, and the panel
// pictures assembled as the panels show them. For a person to look at.
#include "BinaryData.h"
#include "LookAndFeel_MorvelJ5.h"
#include "MorvelButtons.h"
#include "MorvelKnob.h"
#include "MorvelVerticalSwitchJ5.h"
#include "ReviewPicture.h"

#include <gtest/gtest.h>

namespace
{
juce::Image png (const void* data, int size)
{
    // ImageCache keeps decoded images, so repeated TONVALE_PNG calls on one resource can reuse the
    // same decode.
    return juce::ImageCache::getFromMemory (data, size);
}

// Pastes the resource name into BinaryData's name_png data and name_pngSize length symbols.
#define TONVALE_PNG(name) png (BinaryData::name##_png, BinaryData::name##_pngSize)

// The face with its controls, laid out as the editor lays them out.
struct Face : juce::Component
{
    Face()
    {
        background = TONVALE_PNG (editorBackground);
        // The face takes its size from the background picture, and the controls are placed on it
        // at fixed pixel bounds.
        setSize (background.getWidth(), background.getHeight());

        const auto add = [this] (juce::Component& c, juce::Rectangle<int> bounds) {
            addAndMakeVisible (c);
            c.setBounds (bounds);
        };
        fileButton.setImage (TONVALE_PNG (fileButton));
        presetDec.setImage (TONVALE_PNG (presetDecButton));
        presetInc.setImage (TONVALE_PNG (presetIncButton));
        abButton.setImage (TONVALE_PNG (abButton));
        abCopy.setImage (TONVALE_PNG (abCopyAtoB));
        bypass.setImage (TONVALE_PNG (bypassButton));
        stereo.setImage (TONVALE_PNG (stereoSpreadButton));
        sync.setImage (TONVALE_PNG (syncButton));
        type.setImage (TONVALE_PNG (typeSwitch));
        // Knobs take a frame count with their strip: 101 for the continuous knobs and 19 for the
        // synced rate. The buttons and the lever take only the strip.
        rate.setImage (TONVALE_PNG (rateKnob), 101);
        rateSync.setImage (TONVALE_PNG (rateSyncKnob), 19);
        depth.setImage (TONVALE_PNG (depthKnob), 101);
        mix.setImage (TONVALE_PNG (mixKnob), 101);
        level.setImage (TONVALE_PNG (levelKnob), 101);

        add (fileButton, { 6, 3, 58, 26 });
        add (presetDec, { 263, 3, 29, 26 });
        add (presetInc, { 292, 3, 29, 26 });
        add (presetName, { 67, 3, 192, 26 });
        add (abButton, { 92, 35, 62, 23 });
        add (abCopy, { 163, 30, 75, 25 });
        add (bypass, { 222, 354, 90, 99 });
        add (stereo, { 263, 62, 54, 22 });
        add (sync, { 7, 62, 54, 22 });
        add (type, { 106, 137, 48, 80 });
        add (rate, { 14, 126, 73, 72 });
        // rate and rateSync share one rectangle. setState makes exactly one of them visible,
        // depending on syncOn.
        add (rateSync, { 14, 126, 73, 72 });
        add (depth, { 68, 225, 73, 72 });
        add (mix, { 180, 225, 73, 72 });
        add (level, { 237, 126, 73, 72 });
        // The 45-pixel drag length matches the lever fixture in the knob tests.
        type.setDragLength (45.0);

        presetName.setColour (juce::Label::textColourId, juce::Colours::black);
        presetName.setJustificationType (juce::Justification::centred);
    }

    void paint (juce::Graphics& g) override { g.drawImageAt (background, 0, 0); }

    void setState (bool effectOn, bool stereoOn, bool syncOn, bool channelB, int model,
                   double rateValue, double depthValue, double mixValue, double levelValue, const juce::String& preset)
    {
        bypass.setToggleState (effectOn, juce::dontSendNotification);
        stereo.setToggleState (stereoOn, juce::dontSendNotification);
        sync.setToggleState (syncOn, juce::dontSendNotification);
        abButton.setToggleState (channelB, juce::dontSendNotification);
        // The copy button's picture follows the channel: the B-to-A strip when on B, otherwise
        // A-to-B.
        abCopy.setImage (channelB ? TONVALE_PNG (abCopyBtoA) : TONVALE_PNG (abCopyAtoB));
        type.setSwitchPosition (model);
        rate.setVisible (! syncOn);
        rateSync.setVisible (syncOn);
        rate.setValue (rateValue, juce::dontSendNotification);
        // Both rate knobs get the same value, and each snaps it to its own steps. 1/6 on the
        // synced knob lands on a step: 3 x 1/18.
        rateSync.setValue (rateValue, juce::dontSendNotification);
        depth.setValue (depthValue, juce::dontSendNotification);
        mix.setValue (mixValue, juce::dontSendNotification);
        level.setValue (levelValue, juce::dontSendNotification);
        presetName.setText (preset, juce::dontSendNotification);
    }

    juce::Image background;
    Morvel2StateKickButton fileButton { "fileButton_" }, presetDec { "presetDecButton_" }, presetInc { "presetIncButton_" };
    juce::Label presetName { "presetMenu_" };
    Morvel2StateButton abButton { "abButton_" };
    Morvel2StateKickButton abCopy { "abCopyButton_" };
    Morvel4StateButton3PDT bypass { "bypassButton_" };
    Morvel2StateButton stereo { "stereoSpreadButton_" }, sync { "syncButton_" };
    MorvelVerticalSwitchJ5 type { "typeKnob_" };
    MorvelModDelayFreq20HzMaxLog10Knob rate { "rateKnob_" };
    MorvelModDelaySyncKnob rateSync { "rateSyncKnob_" };
    MorvelKnob depth { "depthKnob_" }, mix { "mixKnob_" }, level { "levelKnob_" };
};

void drawFrames (juce::Graphics& g, const juce::Image& strip, int frames, int x, int y, int gap)
{
    // Frame height is the strip's height divided by frames, so frames must not be 0. The frames
    // are laid out left to right, each a strip width plus gap apart.
    const int h = strip.getHeight() / frames;
    for (int i = 0; i < frames; ++i)
        g.drawImage (strip, x + i * (strip.getWidth() + gap), y, strip.getWidth(), h, 0, i * h, strip.getWidth(), h);
}

void caption (juce::Graphics& g, const juce::String& text, int x, int y)
{
    g.setColour (juce::Colour (0xffd0d0d0));
    g.setFont (12.0f);
    // Each caption is drawn in a fixed 400 x 14 box, left-justified.
    g.drawText (text, x, y, 400, 14, juce::Justification::left);
}

// A panel as it appears: background, icon (drawn at (0, 12)) and caption buttons.
juce::Image alertPanel (const juce::Image& face, const juce::Image& icon, bool twoButtons)
{
    // The panel is 325 x 454, the same size as the face drawn underneath it.
    juce::Image out (juce::Image::ARGB, 325, 454, true);
    juce::Graphics g (out);
    g.drawImageAt (face, 0, 0);
    g.drawImageAt (TONVALE_PNG (alertBackground), 0, 0);
    g.drawImageAt (icon, 0, 12);
    g.setColour (juce::Colours::white);
    g.setFont (15.0f);
    g.drawFittedText ("The preset was made by a newer version.\nPlease update the plug-in.", { 32, 136, 261, 181 },
                      juce::Justification::centred, 4);
    const auto ok = TONVALE_PNG (captionOk);
    const auto cancel = TONVALE_PNG (captionCancel);
    if (twoButtons)
    {
        g.drawImage (ok, 16, 307, 132, 51, 0, 0, 132, 51);
        // Cancel uses the second 51-row frame of its strip, matching the "CANCEL pressed" caption.
        // OK uses the first frame.
        g.drawImage (cancel, 179, 307, 132, 51, 0, 51, 132, 51);
    }
    else
    {
        // A single button is centred: (325 - 132) / 2 ≈ 97.
        g.drawImage (ok, 97, 307, 132, 51, 0, 0, 132, 51);
    }
    return out;
}

juce::Image browserPanel()
{
    juce::Image out (juce::Image::ARGB, 325, 454, true);
    juce::Graphics g (out);
    g.drawImageAt (TONVALE_PNG (fileBrowserBackground), 0, 0);
    g.drawImageAt (TONVALE_PNG (headerSaveAs), 0, 0);
    g.setColour (juce::Colour (0xff121011));
    g.fillRect (12, 59, 300, 275);
    g.setColour (juce::Colour (0x73ffffff));
    g.drawRect (12, 59, 300, 275);
    // The colour last set was 0x73ffffff, and its alpha would otherwise make the caption images
    // translucent.
    g.setOpacity (1.0f); // images take the brush's opacity
    g.drawImage (TONVALE_PNG (captionNewFolder), 16, 336, 132, 51, 0, 0, 132, 51);
    g.drawImage (TONVALE_PNG (captionSave), 179, 336, 132, 51, 0, 0, 132, 51);
    g.drawImage (TONVALE_PNG (captionCancel), 179, 386, 132, 51, 0, 0, 132, 51);
    g.setColour (juce::Colour (0xff808080));
    // Draws a one-pixel grey border around the whole 325 x 454 panel.
    g.drawRect (juce::Rectangle<float> (0, 0, 325, 454), 1.0f);
    return out;
}

juce::Image aboutPanel (const juce::Image& face)
{
    // The about panel is 455 rows, one more than the other panels; the panels sheet below leaves
    // room for that height.
    juce::Image out (juce::Image::ARGB, 325, 455, true);
    juce::Graphics g (out);
    g.drawImageAt (face, 0, 0);
    g.drawImageAt (TONVALE_PNG (aboutScreen), 0, 0);
    g.setColour (juce::Colours::white);
    g.setFont (15.0f);
    g.drawText ("1.1.0 (64bit)", 150, 112, 100, 16, juce::Justification::bottomLeft);
    return out;
}
} // namespace

TEST (ControlSheet, WritesAPictureOfEveryControlInSeveralStates)
{
    LookAndFeel_MorvelJ5 lookAndFeel;
    // Set before the Face is built, so every control picks up the kit's look. It is cleared again
    // once the sheet is drawn.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    Face face;
    face.setState (true, true, false, false, 0, 0.2, 0.2, 0.5, 0.5, "Init");
    const auto faceA = face.createComponentSnapshot (face.getLocalBounds());
    face.setState (false, false, true, true, 2, 1.0 / 6.0, 0.85, 0.3, 0.7, "Wide Dimension *");
    // The pressed states are set after setState and put back to normal before faceC, so only faceB
    // shows them.
    face.bypass.setState (juce::Button::buttonDown);
    face.fileButton.setState (juce::Button::buttonDown);
    const auto faceB = face.createComponentSnapshot (face.getLocalBounds());
    face.bypass.setState (juce::Button::buttonNormal);
    face.fileButton.setState (juce::Button::buttonNormal);
    face.setState (true, false, false, false, 1, 0.75, 1.0, 0.0, 0.25, "Dimension 3");
    const auto faceC = face.createComponentSnapshot (face.getLocalBounds());

    const int margin = 16, column = 325 + margin;
    // Six columns of 341 plus the left margin make 16 + 6 x 341 = 2062 pixels.
    juce::Image sheet (juce::Image::ARGB, margin + 6 * column, 1420, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff4a4a4a));

        caption (g, "effect on, stereo, free rate, A, Ensemble", margin, 4);
        g.drawImageAt (faceA, margin, 20);
        caption (g, "effect off (pressed), sync, B, Tribunal, file pressed", margin + column, 4);
        g.drawImageAt (faceB, margin + column, 20);
        caption (g, "Dimension, knobs at 0.75 / 1 / 0 / 0.25", margin + 2 * column, 4);
        g.drawImageAt (faceC, margin + 2 * column, 20);

        caption (g, "alert: warning, one button", margin + 3 * column, 4);
        g.drawImageAt (alertPanel (faceA, TONVALE_PNG (alertWarningIcon), false), margin + 3 * column, 20);
        caption (g, "alert: two buttons (CANCEL pressed)", margin + 4 * column, 4);
        g.drawImageAt (alertPanel (faceA, TONVALE_PNG (alertCrossIcon), true), margin + 4 * column, 20);
        caption (g, "save browser", margin + 5 * column, 4);
        g.drawImageAt (browserPanel(), margin + 5 * column, 20);

        // The second row starts at y = 500, below the 454-pixel faces drawn at y = 20.
        int y = 500;
        caption (g, "about screen", margin, y);
        g.drawImageAt (aboutPanel (faceA), margin, y + 16);
        caption (g, "tick icon", margin + column, y);
        g.drawImageAt (alertPanel (faceA, TONVALE_PNG (alertTickIcon), false), margin + column, y + 16);

        // Every frame of the button strips.
        int x = margin + 2 * column;
        caption (g, "button strips, every frame left to right", x, y);
        y += 18;
        const struct { juce::Image strip; int frames; } strips[] = {
            { TONVALE_PNG (fileButton), 2 },       { TONVALE_PNG (presetDecButton), 2 }, { TONVALE_PNG (presetIncButton), 2 },
            { TONVALE_PNG (abButton), 2 },         { TONVALE_PNG (abCopyAtoB), 2 },      { TONVALE_PNG (abCopyBtoA), 2 },
            { TONVALE_PNG (stereoSpreadButton), 2 }, { TONVALE_PNG (syncButton), 2 },
        };
        for (const auto& s : strips)
        {
            g.setColour (juce::Colour (0xff1b1a1c));
            // The backing spans both frames plus the 8-pixel gap, with 4 pixels around them. Every
            // strip in this list has two frames.
            g.fillRect (x - 4, y - 4, 2 * (s.strip.getWidth() + 8) + 4, s.strip.getHeight() / s.frames + 8);
            drawFrames (g, s.strip, s.frames, x, y, 8);
            y += s.strip.getHeight() / s.frames + 14;
        }

        int yy = 518;
        int xx = margin + 3 * column;
        caption (g, "footswitch: off up, off down, on up, on down", xx, yy - 18);
        drawFrames (g, TONVALE_PNG (bypassButton), 4, xx, yy, 6);
        yy += 110;
        caption (g, "lever: up, middle, down", xx, yy);
        drawFrames (g, TONVALE_PNG (typeSwitch), 3, xx, yy + 16, 10);
        yy += 110;
        caption (g, "knob at 0, 0.1, 0.25, 0.5, 0.75, 0.9, 1", xx, yy);
        const auto knobStrip = TONVALE_PNG (depthKnob);
        int kx = xx;
        for (int frame : { 0, 10, 25, 50, 75, 90, 100 })
        {
            // Frame n of the knob strip starts at row 72 n, since each frame is 72 pixels high.
            g.drawImage (knobStrip, kx, yy + 16, 73, 72, 0, frame * 72, 73, 72);
            kx += 78;
        }
        yy += 100;
        caption (g, "synced-rate knob, all 19 frames", xx, yy);
        const auto syncStrip = TONVALE_PNG (rateSyncKnob);
        for (int frame = 0; frame < 19; ++frame)
            g.drawImage (syncStrip, xx + (frame % 10) * 60, yy + 16 + (frame / 10) * 62, 58, 57, 0, frame * 72, 73, 72);
        yy += 150;

        caption (g, "caption strips: up, pressed", xx, yy);
        int cy = yy + 16;
        for (const auto& c : { TONVALE_PNG (captionOk), TONVALE_PNG (captionCancel), TONVALE_PNG (captionSave),
                               TONVALE_PNG (captionImport), TONVALE_PNG (captionNewFolder), TONVALE_PNG (captionDownload),
                               TONVALE_PNG (captionOverwrite) })
        {
            g.setColour (juce::Colour (0xff231f20));
            // The backing covers two 132-wide frames with the 4-pixel gap between them.
            g.fillRect (xx - 4, cy - 2, 2 * 136 + 4, 55);
            drawFrames (g, c, 2, xx, cy, 4);
            cy += 56;
        }
    }
    // Cleared while lookAndFeel is still alive, before the pictures are written.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    const juce::File buildFolder (TONVALE_BINARY_DIR);
    EXPECT_TRUE (writeReviewPicture (sheet, buildFolder.getChildFile ("control-sheet.png")));

    // The face alone at 100 %, for a closer look.
    EXPECT_TRUE (writeReviewPicture (faceA, buildFolder.getChildFile ("control-face.png")));

    // The panels at 100 %.
    {
        juce::Image panels (juce::Image::ARGB, 3 * 341 + 16, 455 + 32, true);
        {
            juce::Graphics g (panels);
            g.fillAll (juce::Colour (0xff4a4a4a));
            g.drawImageAt (alertPanel (faceA, TONVALE_PNG (alertWarningIcon), true), 16, 16);
            g.drawImageAt (browserPanel(), 16 + 341, 16);
            g.drawImageAt (aboutPanel (faceA), 16 + 2 * 341, 16);
        }
        EXPECT_TRUE (writeReviewPicture (panels, buildFolder.getChildFile ("control-panels.png")));
    }

    // The header and the lever three times larger, to judge the small legends.
    {
        // Triples the top 325 x 230 of faceA.
        juce::Image zoom (juce::Image::ARGB, 325 * 3, 230 * 3, true);
        {
            juce::Graphics g (zoom);
            // Low resampling quality keeps each source pixel a sharp 3 x 3 block.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImage (faceA, 0, 0, 325 * 3, 230 * 3, 0, 0, 325, 230);
        }
        EXPECT_TRUE (writeReviewPicture (zoom, buildFolder.getChildFile ("control-face-zoom.png")));
    }

    // The faces differ where the states differ (the footswitch LED) and agree
    // where they do not (the bare body).
    EXPECT_NE (faceA.getPixelAt (267, 366), faceB.getPixelAt (267, 366));
    EXPECT_EQ (faceA.getPixelAt (162, 330), faceB.getPixelAt (162, 330));
}
