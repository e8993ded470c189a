// The committed interface images: every name the interface loads exists, in
// resources/ and embedded, at its pixel size and frame layout, with the
// transparent and opaque areas that the panels and the editor lay out around.
#include "BinaryData.h"
#include "UniqueTempFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace
{
struct ExpectedImage
{
    const char* name;
    int width, height, frames;
};

const ExpectedImage expectedImages[] = {
    { "editorBackground", 325, 454, 1 },
    { "fileButton", 58, 52, 2 },
    { "presetDecButton", 29, 52, 2 },
    { "presetIncButton", 29, 52, 2 },
    { "abButton", 62, 46, 2 },
    { "abCopyAtoB", 75, 50, 2 },
    { "abCopyBtoA", 75, 50, 2 },
    { "bypassButton", 90, 396, 4 },
    { "stereoSpreadButton", 54, 44, 2 },
    { "syncButton", 54, 44, 2 },
    { "typeSwitch", 48, 240, 3 },
    { "rateKnob", 73, 7272, 101 },
    { "depthKnob", 73, 7272, 101 },
    { "mixKnob", 73, 7272, 101 },
    { "levelKnob", 73, 7272, 101 },
    { "rateSyncKnob", 73, 1368, 19 },
    { "alertBackground", 325, 454, 1 },
    { "alertWarningIcon", 325, 454, 1 },
    { "alertTickIcon", 325, 454, 1 },
    { "alertCrossIcon", 325, 454, 1 },
    { "captionOk", 132, 102, 2 },
    { "captionCancel", 132, 102, 2 },
    { "captionSave", 132, 102, 2 },
    { "captionImport", 132, 102, 2 },
    { "captionNewFolder", 132, 102, 2 },
    { "captionDownload", 132, 102, 2 },
    { "captionOverwrite", 132, 102, 2 },
    { "fileBrowserBackground", 325, 454, 1 },
    { "headerSaveAs", 325, 454, 1 },
    { "headerLoad", 325, 454, 1 },
    { "headerImport", 325, 454, 1 },
    { "aboutScreen", 325, 455, 1 },
};

// Frame heights the controls are laid out with.
const std::map<juce::String, int> frameHeights = {
    { "fileButton", 26 }, { "presetDecButton", 26 }, { "presetIncButton", 26 }, { "abButton", 23 },
    { "abCopyAtoB", 25 }, { "abCopyBtoA", 25 },      { "bypassButton", 99 },    { "stereoSpreadButton", 22 },
    { "syncButton", 22 }, { "typeSwitch", 80 },      { "rateKnob", 72 },        { "depthKnob", 72 },
    { "mixKnob", 72 },    { "levelKnob", 72 },       { "rateSyncKnob", 72 },    { "captionOk", 51 },
};

juce::File resourcesFolder()
{
    return juce::File (TONVALE_SOURCE_DIR).getChildFile ("resources");
}

juce::Image embedded (const juce::String& name)
{
    int size = 0;
    const auto resource = name + "_png";
    const char* data = BinaryData::getNamedResource (resource.toRawUTF8(), size);
    if (data == nullptr)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Image frameOf (const juce::Image& strip, int frames, int index)
{
    const int h = strip.getHeight() / frames;
    return strip.getClippedImage ({ 0, index * h, strip.getWidth(), h });
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

// Bounds of the pixels with some ink.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 64)
            {
                x0 = juce::jmin (x0, x);
                y0 = juce::jmin (y0, y);
                x1 = juce::jmax (x1, x);
                y1 = juce::jmax (y1, y);
            }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}
} // namespace

TEST (Artwork, EveryImageExistsAtItsSizeAndFrameLayout)
{
    for (const auto& expected : expectedImages)
    {
        SCOPED_TRACE (expected.name);
        const auto file = resourcesFolder().getChildFile (juce::String (expected.name) + ".png");
        ASSERT_TRUE (file.existsAsFile());

        const auto fromFile = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (fromFile.isValid());
        EXPECT_EQ (fromFile.getWidth(), expected.width);
        EXPECT_EQ (fromFile.getHeight(), expected.height);
        EXPECT_EQ (fromFile.getHeight() % expected.frames, 0);
        EXPECT_TRUE (fromFile.hasAlphaChannel());

        const auto it = frameHeights.find (expected.name);
        if (it != frameHeights.end())
        {
            EXPECT_EQ (fromFile.getHeight() / expected.frames, it->second);
        }

        // The embedded copy is the same picture under <name>_png.
        const auto fromBinary = embedded (expected.name);
        ASSERT_TRUE (fromBinary.isValid());
        EXPECT_TRUE (sameImage (fromFile, fromBinary));
    }
}

// The committed pictures are what the generator draws now: a change to the
// generator without redrawing, or a redraw that depends on the run (unseeded
// noise, a missing font), shows up here.
TEST (Artwork, GeneratorRedrawsTheCommittedImagesByteForByte)
{
    // The generator sets its text in these families; without them the text
    // falls back to another font and the pictures cannot match.
    const auto families = juce::Font::findAllTypefaceNames();
    for (auto* family : { "DejaVu Sans", "URW Gothic", "Nimbus Sans" })
        ASSERT_TRUE (families.contains (family)) << family << " is not installed (tools/setup-deps.sh installs it)";
    ASSERT_TRUE (juce::Font::findAllTypefaceStyles ("DejaVu Sans").contains ("Condensed Bold"))
        << "DejaVu Sans Condensed Bold is not installed (fonts-dejavu-extra)";

    UniqueTempFolder out ("tonvale-artwork");
    ASSERT_TRUE (out.isValid());

    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { TONVALE_ARTWORK_TOOL, out.get().getFullPathName() }));
    const auto log = generator.readAllProcessOutput();
    ASSERT_TRUE (generator.waitForProcessToFinish (60000));
    ASSERT_EQ (generator.getExitCode(), 0u) << log;

    const auto drawn = out.get().findChildFiles (juce::File::findFiles, false, "*.png");
    EXPECT_EQ (drawn.size(), (int) std::size (expectedImages));
    for (const auto& expected : expectedImages)
    {
        const auto name = juce::String (expected.name) + ".png";
        juce::MemoryBlock committed, redrawn;
        ASSERT_TRUE (resourcesFolder().getChildFile (name).loadFileAsData (committed)) << name;
        ASSERT_TRUE (out.get().getChildFile (name).loadFileAsData (redrawn)) << name << " was not drawn";
        EXPECT_TRUE (committed == redrawn) << name << " differs from what the generator draws";
    }

    // The program icon of the Windows installer (tools/installer).
    juce::MemoryBlock committed, redrawn;
    ASSERT_TRUE (resourcesFolder().getChildFile ("TonvaleQR5172.ico").loadFileAsData (committed));
    ASSERT_TRUE (out.get().getChildFile ("TonvaleQR5172.ico").loadFileAsData (redrawn)) << "TonvaleQR5172.ico was not drawn";
    EXPECT_TRUE (committed == redrawn) << "TonvaleQR5172.ico differs from what the generator draws";
}

// The icon file as Windows reads it: one entry per size, each a 32-bit
// picture where its directory says, the large one as PNG, the others as
// bitmaps with twice their height (colours and mask).
TEST (Artwork, ProgramIconHoldsEverySizeWindowsAsksFor)
{
    juce::MemoryBlock ico;
    ASSERT_TRUE (resourcesFolder().getChildFile ("TonvaleQR5172.ico").loadFileAsData (ico));
    juce::MemoryInputStream in (ico, false);
    EXPECT_EQ (in.readShort(), 0);
    EXPECT_EQ (in.readShort(), 1);
    const int count = in.readShort();
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i)
    {
        const int width = (juce::uint8) in.readByte();
        const int height = (juce::uint8) in.readByte();
        in.skipNextBytes (2);
        EXPECT_EQ (in.readShort(), 1);
        EXPECT_EQ (in.readShort(), 32);
        const int bytes = in.readInt();
        const int offset = in.readInt();
        const int size = width == 0 ? 256 : width;
        EXPECT_EQ (width, height);
        sizes.push_back (size);
        ASSERT_LE ((size_t) offset + (size_t) bytes, ico.getSize()) << size;
        juce::MemoryInputStream image (static_cast<const char*> (ico.getData()) + offset, (size_t) bytes, false);
        if (size == 256)
        {
            const auto png = juce::PNGImageFormat().decodeImage (image);
            EXPECT_EQ (png.getWidth(), 256);
            EXPECT_EQ (png.getHeight(), 256);
            // Rounded corners: see-through at the corner, opaque in the middle.
            EXPECT_EQ (png.getPixelAt (0, 0).getAlpha(), 0);
            EXPECT_EQ (png.getPixelAt (128, 128).getAlpha(), 255);
        }
        else
        {
            EXPECT_EQ (image.readInt(), 40);
            EXPECT_EQ (image.readInt(), size);
            EXPECT_EQ (image.readInt(), size * 2);
            EXPECT_EQ (image.readShort(), 1);
            EXPECT_EQ (image.readShort(), 32);
            EXPECT_EQ (bytes, 40 + size * size * 4 + ((size + 31) / 32) * 4 * size) << size;
        }
    }
    EXPECT_EQ (sizes, (std::vector<int> { 16, 20, 24, 32, 40, 48, 64, 256 }));
}

TEST (Artwork, NoImageOutsideTheList)
{
    juce::StringArray expected;
    for (const auto& image : expectedImages)
        expected.add (juce::String (image.name) + ".png");

    for (const auto& file : resourcesFolder().findChildFiles (juce::File::findFiles, false, "*.png"))
        EXPECT_TRUE (expected.contains (file.getFileName())) << file.getFileName();

    EXPECT_EQ (BinaryData::namedResourceListSize, (int) (sizeof (expectedImages) / sizeof (expectedImages[0])));
}

TEST (Artwork, EveryFrameOfAStripIsItsOwnPicture)
{
    for (const auto& expected : expectedImages)
    {
        if (expected.frames == 1)
            continue;
        SCOPED_TRACE (expected.name);
        const auto strip = embedded (expected.name);
        for (int i = 1; i < expected.frames; ++i)
            EXPECT_FALSE (sameImage (frameOf (strip, expected.frames, i - 1), frameOf (strip, expected.frames, i))) << "frame " << i;
    }
}

TEST (Artwork, FootswitchLedIsLitOnlyInTheLastTwoFrames)
{
    const auto strip = embedded ("bypassButton");
    const auto redness = [&] (int frame) {
        const auto f = frameOf (strip, 4, frame);
        int sum = 0;
        for (int y = 4; y < 22; ++y)
            for (int x = 36; x < 54; ++x)
                sum += f.getPixelAt (x, y).getRed();
        return sum;
    };
    EXPECT_GT (redness (2), redness (0) * 3 / 2);
    EXPECT_GT (redness (3), redness (1) * 3 / 2);
}

TEST (Artwork, PanelPicturesAreOpaqueAndTransparentWhereThePanelsNeedIt)
{
    const auto alert = embedded ("alertBackground");
    EXPECT_EQ (alphaAt (alert, 162, 40), 0);
    EXPECT_EQ (alphaAt (alert, 162, 420), 0);
    EXPECT_EQ (alphaAt (alert, 162, 95), 255);
    EXPECT_EQ (alphaAt (alert, 162, 360), 255);
    EXPECT_EQ (alphaAt (alert, 12, 228), 255);
    EXPECT_EQ (alphaAt (alert, 312, 228), 255);

    const auto browser = embedded ("fileBrowserBackground");
    for (auto p : { juce::Point<int> (162, 5), juce::Point<int> (5, 227), juce::Point<int> (320, 227), juce::Point<int> (162, 450) })
        EXPECT_EQ (alphaAt (browser, p.x, p.y), 255) << p.toString();
    // Divider at y = 49 dark, highlight under it lighter.
    EXPECT_LT (browser.getPixelAt (162, 49).getBrightness(), browser.getPixelAt (162, 50).getBrightness());
}

namespace
{
// Relative luminance (sRGB) and the contrast ratio of two colours, as the
// common readability guidelines define them: 4.5 is the least for body text.
double luminance (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
}

double contrast (juce::Colour a, juce::Colour b)
{
    const double la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

// Rows of text on a picture's plain background: runs of rows in which some
// pixel between x0 and x1 stands out from the background at x = backgroundX of
// the same row. Runs of three rows or fewer are rules, not text.
struct TextBand
{
    int top, bottom; // rows, bottom exclusive
    double bestContrast;
};

std::vector<TextBand> textBands (const juce::Image& picture, int x0, int x1, int y0, int y1, int backgroundX)
{
    std::vector<TextBand> bands;
    std::optional<TextBand> open;
    for (int y = y0; y < y1; ++y)
    {
        const auto background = picture.getPixelAt (backgroundX, y);
        double best = 1.0;
        for (int x = x0; x < x1; ++x)
            best = juce::jmax (best, contrast (picture.getPixelAt (x, y), background));
        const bool ink = best >= 1.5;
        if (ink && ! open)
            open = TextBand { y, y + 1, best };
        else if (ink)
            open->bestContrast = juce::jmax (open->bestContrast, best);
        if (! ink && open)
        {
            open->bottom = y;
            if (open->bottom - open->top > 3)
                bands.push_back (*open);
            open.reset();
        }
    }
    return bands;
}
} // namespace

TEST (Artwork, AboutPictureCoversTheWindowAndItsTextIsReadable)
{
    const auto about = embedded ("aboutScreen");
    ASSERT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 325, 455));

    // No pixel is transparent: what the picture shows of the editor behind it
    // is dimmed to a quarter or less. The card with the text is opaque.
    const juce::Rectangle<int> card (10, 55, 305, 354);
    int mostSeeThrough = 255;
    for (int y = 0; y < about.getHeight(); ++y)
        for (int x = 0; x < about.getWidth(); ++x)
        {
            mostSeeThrough = juce::jmin (mostSeeThrough, alphaAt (about, x, y));
            if (card.contains (x, y))
            {
                ASSERT_EQ (alphaAt (about, x, y), 255) << x << ", " << y;
            }
        }
    EXPECT_GE (mostSeeThrough, 191);

    // Every line of text on the card stands at least 9 px from the top of its
    // tallest letter to the bottom of its lowest, edges included (capitals of
    // 9 px, or small letters with ascenders at a font of 12 px or more), and
    // stands out from the card at a contrast of at least 4.5 to 1: the
    // credits, the notices and the closing hint alike.
    const auto bands = textBands (about, 14, 311, card.getY(), card.getBottom(), 10);
    ASSERT_GE (bands.size(), 10u);
    for (const auto& band : bands)
    {
        SCOPED_TRACE ("rows " + juce::String (band.top) + " to " + juce::String (band.bottom));
        EXPECT_GE (band.bottom - band.top, 9);
        EXPECT_GE (band.bestContrast, 4.5);
    }
    // The closing hint is the last line, near the foot of the card.
    EXPECT_GT (bands.back().top, 370);
}

TEST (Artwork, IconsAndHeadersSitWhereThePanelsExpectThem)
{
    const struct { const char* name; juce::Rectangle<int> box; } glyphs[] = {
        { "alertWarningIcon", { 141, 114, 44, 39 } },
        { "alertTickIcon", { 142, 115, 41, 41 } },
        { "alertCrossIcon", { 142, 115, 41, 41 } },
    };
    for (const auto& g : glyphs)
    {
        const auto ink = inkBounds (embedded (g.name));
        EXPECT_TRUE (g.box.expanded (1).contains (ink)) << g.name << " ink " << ink.toString();
        EXPECT_GT (ink.getWidth(), g.box.getWidth() - 4) << g.name;
        EXPECT_GT (ink.getHeight(), g.box.getHeight() - 4) << g.name;
    }

    for (auto name : { "headerSaveAs", "headerLoad", "headerImport" })
    {
        const auto ink = inkBounds (embedded (name));
        EXPECT_NEAR (ink.getY(), 22, 1) << name;
        EXPECT_NEAR (ink.getBottom(), 36, 1) << name;
        EXPECT_NEAR (ink.getCentreX(), 162, 2) << name;
    }
}

TEST (Artwork, EditorBackgroundHasTheYellowDisplayAndTheBlueBody)
{
    const auto face = embedded ("editorBackground");
    const auto display = face.getPixelAt (160, 16);
    EXPECT_GT (display.getRed(), 180);
    EXPECT_GT (display.getGreen(), 140);
    EXPECT_LT (display.getBlue(), 120);

    const auto body = face.getPixelAt (162, 340);
    EXPECT_GT (body.getBlue(), body.getRed() + 40);
    EXPECT_EQ (body.getAlpha(), 255);

    const auto header = face.getPixelAt (200, 50);
    EXPECT_LT (header.getBrightness(), 0.25f);
}

namespace
{
// Columns of a frame that hold a light pixel (caption ink, the LED's chrome
// bezel) between rows top and bottom.
std::vector<bool> lightColumns (const juce::Image& frame, int top, int bottom, float brightness)
{
    std::vector<bool> lit ((size_t) frame.getWidth(), false);
    for (int x = 0; x < frame.getWidth(); ++x)
        for (int y = top; y < bottom; ++y)
            if (frame.getPixelAt (x, y).getBrightness() > brightness && frame.getPixelAt (x, y).getAlpha() > 200)
                lit[(size_t) x] = true;
    return lit;
}

// Runs of light columns as [first, last] pairs, left to right.
std::vector<std::pair<int, int>> runsOf (const std::vector<bool>& lit)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < (int) lit.size(); ++x)
        if (lit[(size_t) x])
        {
            if (runs.empty() || runs.back().second != x - 1)
                runs.push_back ({ x, x });
            else
                runs.back().second = x;
        }
    return runs;
}
} // namespace

TEST (Artwork, CaptionButtonsLeaveTheirCaptionAMarginOnEitherSide)
{
    // The face spans x = 3 to 129; every caption keeps 16 pixels of it free.
    for (auto* name : { "captionOk", "captionCancel", "captionSave", "captionImport", "captionNewFolder",
                        "captionDownload", "captionOverwrite" })
    {
        const auto frame = frameOf (embedded (name), 2, 0);
        const auto runs = runsOf (lightColumns (frame, 12, 39, 0.6f));
        ASSERT_FALSE (runs.empty()) << name;
        EXPECT_GE (runs.front().first, 3 + 15) << name;
        EXPECT_LE (runs.back().second, 129 - 15) << name;
        // Centred: the two margins differ by a pixel at most.
        EXPECT_NEAR (runs.front().first - 3, 129 - runs.back().second, 2) << name;
    }
}

TEST (Artwork, LedButtonCaptionsStandClearOfTheLed)
{
    for (auto* name : { "syncButton", "stereoSpreadButton" })
    {
        // LED off, so that only the caption and the bezel's chrome are light.
        const auto frame = frameOf (embedded (name), 2, 0);
        const auto runs = runsOf (lightColumns (frame, 4, 18, 0.55f));
        ASSERT_GE (runs.size(), 2u) << name;
        const auto bezel = runs.back();
        const auto captionLeft = runs.front().first;
        const auto captionRight = runs[runs.size() - 2].second;
        EXPECT_GE (captionLeft, 4) << name;
        EXPECT_GE (bezel.first - captionRight, 4) << name << ": caption ends at " << captionRight << ", LED starts at " << bezel.first;
        EXPECT_LE (bezel.second, 51) << name;
    }
}

TEST (Artwork, CopyButtonStandsClearOfThePresetDisplay)
{
    // The copy button's frame starts at y = 30, right under the display field
    // (y = 3 to 29): the top rows of its frames stay empty, so that its face
    // does not sit against the display.
    for (auto* name : { "abCopyAtoB", "abCopyBtoA" })
        for (int frame = 0; frame < 2; ++frame)
        {
            const auto f = frameOf (embedded (name), 2, frame);
            for (int x = 0; x < f.getWidth(); ++x)
                EXPECT_EQ (alphaAt (f, x, 1), 0) << name << " frame " << frame << " x " << x;
        }
}

TEST (Artwork, ChannelRowLegendsStandRightBesideTheirControls)
{
    // CHANNEL names the A/B switch (x = 92 to 154) from its left, COPY the copy
    // button (x = 163 to 238) from its right, both in the rows of the controls.
    const auto face = embedded ("editorBackground");
    const auto legendColumns = [&] (int x0, int x1) {
        std::vector<bool> lit ((size_t) face.getWidth(), false);
        for (int x = x0; x < x1; ++x)
            for (int y = 36; y < 56; ++y)
                lit[(size_t) x] = lit[(size_t) x] || face.getPixelAt (x, y).getBrightness() > 0.45f;
        return lit;
    };

    const auto channel = runsOf (legendColumns (10, 92));
    ASSERT_FALSE (channel.empty());
    EXPECT_GE (92 - channel.back().second, 4) << "CHANNEL ends at " << channel.back().second;
    EXPECT_LE (92 - channel.back().second, 12) << "CHANNEL ends at " << channel.back().second;

    const auto copy = runsOf (legendColumns (239, 315));
    ASSERT_FALSE (copy.empty());
    EXPECT_GE (copy.front().first - 238, 4) << "COPY starts at " << copy.front().first;
    EXPECT_LE (copy.front().first - 238, 12) << "COPY starts at " << copy.front().first;
}
