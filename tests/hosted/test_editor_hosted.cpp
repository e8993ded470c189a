// The editor of the built VST3 module, opened through JUCE's VST3 hosting in a
// real window: its size, a screenshot for a person to look at, every control
// drawn at its place on the background, the screen following a change from
// the host and a click, and a popup menu following the pointer.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ReviewPicture.h"
#include "UniqueTempFolder.h"

#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>
 #include <dlfcn.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace
{
// The module's editor writes its settings and copies factory presets under the
// person's documents folder: point HOME at a folder of the test's own. Windows
// finds that folder through the shell, not HOME; there the Wine runner's
// private prefix (tools/wine-run.sh) keeps the person's own apart.
class TemporaryHome
{
public:
#ifndef _WIN32
    TemporaryHome()
    {
        if (const char* h = std::getenv ("HOME"))
            oldHome = h;
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (oldHome.isNotEmpty())
            setenv ("HOME", oldHome.toRawUTF8(), 1);
        else
            unsetenv ("HOME");
    }
#endif

private:
    UniqueTempFolder owned { "tonvale-hosted-home" };
    juce::String oldHome;

public:
    const juce::File folder = owned.get();
};

#ifdef _WIN32
// A screenshot of part of the screen, read from the desktop's device context.
juce::Image grabScreen (juce::Rectangle<int> area)
{
    juce::Image result;
    HDC screen = GetDC (nullptr);
    if (screen == nullptr)
        return result;
    HDC memory = CreateCompatibleDC (screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = area.getWidth();
    info.bmiHeader.biHeight = -area.getHeight(); // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory != nullptr && bitmap != nullptr && bits != nullptr)
    {
        auto old = SelectObject (memory, bitmap);
        if (BitBlt (memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY))
        {
            GdiFlush();
            result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
            const auto* pixels = static_cast<const juce::uint8*> (bits); // B, G, R, unused
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto* p = pixels + 4 * (y * area.getWidth() + x);
                    out.setPixelColour (x, y, juce::Colour (p[2], p[1], p[0]));
                }
        }
        SelectObject (memory, old);
    }
    if (bitmap != nullptr)
        DeleteObject (bitmap);
    if (memory != nullptr)
        DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return result;
}

// The system's own pointer moved to a point of the screen, and its left button
// pressed or released there, as a person's mouse does.
bool movePointer (juce::Point<int> p) { return SetCursorPos (p.x, p.y) != 0; }

bool setLeftButton (bool down)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    return SendInput (1, &input, sizeof (input)) == 1;
}
#else
// A screenshot of part of the X screen. JUCE loads libX11 at run time, so does this.
juce::Image grabScreen (juce::Rectangle<int> area)
{
    void* lib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return {};

    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using DefaultRoot = Window (*) (Display*);
    using GetImage = XImage* (*) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
    using Sync = int (*) (Display*, Bool);

    auto openDisplay = (OpenDisplay) dlsym (lib, "XOpenDisplay");
    auto closeDisplay = (CloseDisplay) dlsym (lib, "XCloseDisplay");
    auto defaultRoot = (DefaultRoot) dlsym (lib, "XDefaultRootWindow");
    auto getImage = (GetImage) dlsym (lib, "XGetImage");
    auto sync = (Sync) dlsym (lib, "XSync");

    juce::Image result;
    if (openDisplay != nullptr && closeDisplay != nullptr && defaultRoot != nullptr && getImage != nullptr && sync != nullptr)
    {
        if (auto* display = openDisplay (nullptr))
        {
            sync (display, False);
            if (auto* xi = getImage (display, defaultRoot (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                                     (unsigned) area.getHeight(), AllPlanes, ZPixmap))
            {
                result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
                juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
                for (int y = 0; y < area.getHeight(); ++y)
                    for (int x = 0; x < area.getWidth(); ++x)
                    {
                        const auto p = xi->f.get_pixel (xi, x, y);
                        out.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & xi->red_mask) >> 16),
                                                                (juce::uint8) ((p & xi->green_mask) >> 8),
                                                                (juce::uint8) (p & xi->blue_mask)));
                    }
                xi->f.destroy_image (xi);
            }
            closeDisplay (display);
        }
    }
    dlclose (lib);
    return result;
}

// The X server's own pointer moved and its left button pressed or released,
// through the XTEST extension, as a person's mouse does.
bool fakeInput (const std::function<Bool (Display*, void*)>& send)
{
    void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* xtst = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    bool sent = false;
    if (x11 != nullptr && xtst != nullptr)
    {
        using OpenDisplay = Display* (*) (const char*);
        using CloseDisplay = int (*) (Display*);
        using Sync = int (*) (Display*, Bool);
        auto openDisplay = (OpenDisplay) dlsym (x11, "XOpenDisplay");
        auto closeDisplay = (CloseDisplay) dlsym (x11, "XCloseDisplay");
        auto sync = (Sync) dlsym (x11, "XSync");
        if (openDisplay != nullptr && closeDisplay != nullptr && sync != nullptr)
            if (auto* display = openDisplay (nullptr))
            {
                sent = send (display, xtst) && sync (display, False) != 0;
                closeDisplay (display);
            }
    }
    if (xtst != nullptr)
        dlclose (xtst);
    if (x11 != nullptr)
        dlclose (x11);
    return sent;
}

bool movePointer (juce::Point<int> p)
{
    return fakeInput ([p] (Display* display, void* xtst) {
        using FakeMotion = Bool (*) (Display*, int, int, int, unsigned long);
        auto fakeMotion = (FakeMotion) dlsym (xtst, "XTestFakeMotionEvent");
        return fakeMotion != nullptr && fakeMotion (display, -1, p.x, p.y, 0);
    });
}

bool setLeftButton (bool down)
{
    return fakeInput ([down] (Display* display, void* xtst) {
        using FakeButton = Bool (*) (Display*, unsigned int, Bool, unsigned long);
        auto fakeButton = (FakeButton) dlsym (xtst, "XTestFakeButtonEvent");
        return fakeButton != nullptr && fakeButton (display, 1, down ? True : False, 0);
    });
}
#endif

juce::Image loadResource (const char* name)
{
    return juce::ImageFileFormat::loadFrom (juce::File (TONVALE_SOURCE_DIR).getChildFile ("resources").getChildFile (name));
}

// Mean absolute difference per channel (0..255) of two images over an area.
double meanDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto ca = a.getPixelAt (x, y), cb = b.getPixelAt (x, y);
            sum += std::abs (ca.getRed() - cb.getRed()) + std::abs (ca.getGreen() - cb.getGreen())
                   + std::abs (ca.getBlue() - cb.getBlue());
        }
    return sum / (3.0 * area.getWidth() * area.getHeight());
}

// The background with one frame of a strip drawn over it at the control's bounds.
juce::Image composite (const juce::Image& background, const juce::Image& strip, int frames, int frame,
                       juce::Rectangle<int> bounds)
{
    juce::Image img (juce::Image::RGB, background.getWidth(), background.getHeight(), true);
    juce::Graphics g (img);
    g.drawImageAt (background, 0, 0);
    const int fh = strip.getHeight() / frames;
    g.drawImage (strip, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 0, frame * fh,
                 strip.getWidth(), fh, false);
    return img;
}

bool pumpUntil (const std::function<bool()>& done, int maxMs)
{
    for (int waited = 0; waited < maxMs; waited += 20)
    {
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return done();
}

// The frame of a strip that, drawn at its bounds on the background, is closest
// to the screenshot there.
int bestFrame (const juce::Image& shot, const juce::Image& background, const juce::Image& strip, int frames,
               juce::Rectangle<int> bounds)
{
    int best = -1;
    double bestDifference = 1e9;
    for (int f = 0; f < frames; ++f)
    {
        const double d = meanDifference (shot, composite (background, strip, frames, f, bounds), bounds);
        if (d < bestDifference)
        {
            bestDifference = d;
            best = f;
        }
    }
    return best;
}

// The module's editor, opened through JUCE's VST3 hosting in a window of its
// own at a fixed place; open() returns once the screen shows its first picture.
class HostedEditorWindow
{
public:
    ~HostedEditorWindow()
    {
        editor.reset();
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
    }

    void open()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, TONVALE_VST3_PATH);
        ASSERT_FALSE (types.isEmpty());

        juce::String error;
        instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->prepareToPlay (48000.0, 512);

        editor.reset (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (60, 60);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        editor->toFront (false);

        EXPECT_TRUE (pumpUntil ([&] { return editor->getWidth() == 325 && editor->getHeight() == 454; }, 3000));
        EXPECT_EQ (editor->getWidth(), 325);
        EXPECT_EQ (editor->getHeight(), 454);

        background = loadResource ("editorBackground.png");
        ASSERT_TRUE (background.isValid());
        ASSERT_EQ (background.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));

        // The plug-in draws in a window of its own: wait until the screen shows it.
        const juce::Rectangle<int> headerArea (0, 90, 325, 30);
        pumpUntil ([&] {
            firstShot = grab();
            return firstShot.isValid() && meanDifference (firstShot, background, headerArea) < 8.0;
        }, 5000);
        ASSERT_TRUE (firstShot.isValid());
    }

    juce::Image grab() const { return grabScreen (editor->getScreenBounds()); }

    // A press and release of the left button at a point of the editor.
    void click (juce::Point<int> inEditor)
    {
        ASSERT_TRUE (movePointer (editor->getScreenPosition() + inEditor));
        pumpUntil ([] { return false; }, 100);
        ASSERT_TRUE (setLeftButton (true));
        pumpUntil ([] { return false; }, 60);
        ASSERT_TRUE (setLeftButton (false));
    }

    juce::AudioProcessorParameter* parameter (const juce::String& name) const
    {
        for (auto* p : instance->getParameters())
            if (p->getName (64) == name)
                return p;
        return nullptr;
    }

private:
    TemporaryHome home;
    juce::VST3PluginFormat format;

public:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Image background;
    juce::Image firstShot;
};
} // namespace

TEST (EditorHosted, OpensWithEveryControlAtItsBounds)
{
    HostedEditorWindow window;
    ASSERT_NO_FATAL_FAILURE (window.open());
    const auto& shot = window.firstShot;
    const auto& background = window.background;
    const juce::Rectangle<int> headerArea (0, 90, 325, 30);

    EXPECT_TRUE (writeReviewPicture (shot, juce::File (TONVALE_BINARY_DIR).getChildFile ("editor-hosted-screenshot.png")));

#if defined(_WIN32) && defined(TONVALE_LINUX_SCREENSHOT)
    // The Windows editor, opened through the VST3 DLL, against the Linux
    // editor's screenshot that the Linux run left: the same picture, except
    // where text is drawn with each system's own fonts (the preset's name).
    {
        const auto linuxShot = juce::ImageFileFormat::loadFrom (juce::File (TONVALE_LINUX_SCREENSHOT));
        ASSERT_TRUE (linuxShot.isValid()) << "no Linux screenshot at " << TONVALE_LINUX_SCREENSHOT << " (the Linux tests run first)";
        ASSERT_EQ (linuxShot.getBounds(), shot.getBounds());
        const juce::Rectangle<int> presetName (72, 3, 188, 26);
        juce::Rectangle<int> differing;
        int count = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
            {
                const auto a = shot.getPixelAt (x, y), b = linuxShot.getPixelAt (x, y);
                const int d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                          std::abs (a.getBlue() - b.getBlue()) });
                if (d > 2 && ! presetName.contains (x, y))
                {
                    ++count;
                    differing = differing.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : differing.getUnion ({ x, y, 1, 1 });
                }
            }
        EXPECT_EQ (count, 0) << "pixels differing outside the preset name, within " << differing.toString();
        EXPECT_LT (meanDifference (shot, linuxShot, shot.getBounds()), 0.1);
        EXPECT_LT (meanDifference (shot, linuxShot, presetName), 3.0);
        std::cout << "Windows and Linux editors: " << count << " pixels differ outside the preset name; mean difference "
                  << meanDifference (shot, linuxShot, shot.getBounds()) << " overall, "
                  << meanDifference (shot, linuxShot, presetName) << " in the preset name\n";
    }
#endif

    // Not blank: the picture varies, and away from the controls it is the background.
    {
        double sum = 0.0, sumSq = 0.0;
        for (int y = 0; y < shot.getHeight(); y += 2)
            for (int x = 0; x < shot.getWidth(); x += 2)
            {
                const double v = shot.getPixelAt (x, y).getBrightness();
                sum += v;
                sumSq += v * v;
            }
        const double n = (shot.getWidth() / 2) * (shot.getHeight() / 2);
        const double variance = sumSq / n - (sum / n) * (sum / n);
        EXPECT_GT (variance, 0.002) << "the screenshot is flat";
        EXPECT_LT (meanDifference (shot, background, headerArea), 8.0);
        EXPECT_LT (meanDifference (shot, background, { 150, 300, 60, 40 }), 8.0);
    }

    // Each control: the best-matching frame of its strip, drawn at its bounds on
    // the background, matches the screen there, and clearly better than the
    // background alone does.
    struct Control
    {
        const char* name;
        const char* strip;
        int frames;
        juce::Rectangle<int> bounds;
    };
    const Control controls[] = {
        { "fileButton_", "fileButton.png", 2, { 6, 3, 58, 26 } },
        { "presetDecButton_", "presetDecButton.png", 2, { 263, 3, 29, 26 } },
        { "presetIncButton_", "presetIncButton.png", 2, { 292, 3, 29, 26 } },
        { "abButton_", "abButton.png", 2, { 92, 35, 62, 23 } },
        { "abCopyButton_", "abCopyAtoB.png", 2, { 163, 30, 75, 25 } },
        { "bypassButton_", "bypassButton.png", 4, { 222, 354, 90, 99 } },
        { "stereoSpreadButton_", "stereoSpreadButton.png", 2, { 263, 62, 54, 22 } },
        { "syncButton_", "syncButton.png", 2, { 7, 62, 54, 22 } },
        { "typeKnob_", "typeSwitch.png", 3, { 106, 137, 48, 80 } },
        { "rateKnob_", "rateKnob.png", 101, { 14, 126, 73, 72 } },
        { "depthKnob_", "depthKnob.png", 101, { 68, 225, 73, 72 } },
        { "mixKnob_", "mixKnob.png", 101, { 180, 225, 73, 72 } },
        { "levelKnob_", "levelKnob.png", 101, { 237, 126, 73, 72 } },
    };

    for (const auto& c : controls)
    {
        const auto strip = loadResource (c.strip);
        ASSERT_TRUE (strip.isValid()) << c.strip;

        double best = 1e9;
        for (int f = 0; f < c.frames; ++f)
            best = std::min (best, meanDifference (shot, composite (background, strip, c.frames, f, c.bounds), c.bounds));
        const double bare = meanDifference (shot, background, c.bounds);

        EXPECT_LT (best, 6.0) << c.name;
        EXPECT_LT (best, bare) << c.name;

        // One pixel off to the right and down matches worse: the control is at its place.
        double shifted = 1e9;
        for (int f = 0; f < c.frames; ++f)
            shifted = std::min (shifted, meanDifference (shot, composite (background, strip, c.frames, f,
                                                                           c.bounds.translated (2, 2)),
                                                         c.bounds.expanded (2)));
        double here = 1e9;
        for (int f = 0; f < c.frames; ++f)
            here = std::min (here, meanDifference (shot, composite (background, strip, c.frames, f, c.bounds),
                                                   c.bounds.expanded (2)));
        EXPECT_LT (here, shifted) << c.name;
    }
}

// What the screen shows, not what the editor would draw if asked: a change
// from the host moves a knob and a switch there, and a click on the about
// button brings up the about screen. (A window that keeps its first picture,
// as every JUCE window did under Wine, whose wait for the vertical blank
// fails, shows neither.)
TEST (EditorHosted, ScreenFollowsAHostChangeAndAClick)
{
    HostedEditorWindow window;
    ASSERT_NO_FATAL_FAILURE (window.open());
    const auto& background = window.background;

    const auto depthStrip = loadResource ("depthKnob.png");
    const auto stereoStrip = loadResource ("stereoSpreadButton.png");
    const auto aboutScreen = loadResource ("aboutScreen.png");
    ASSERT_TRUE (depthStrip.isValid() && stereoStrip.isValid() && aboutScreen.isValid());
    const juce::Rectangle<int> depthBounds (68, 225, 73, 72), stereoBounds (263, 62, 54, 22);
    const juce::Rectangle<int> editorArea (0, 0, 325, 454);

    auto* depth = window.parameter ("depth");
    auto* stereo = window.parameter ("stereo");
    ASSERT_NE (depth, nullptr);
    ASSERT_NE (stereo, nullptr);

    // Depth 0.755 is frame 76 of 101 (0 to 100, a frame a hundredth, rounded up).
    constexpr int depthFrame = 76;
    const int depthBefore = bestFrame (window.firstShot, background, depthStrip, 101, depthBounds);
    const int stereoBefore = bestFrame (window.firstShot, background, stereoStrip, 2, stereoBounds);
    ASSERT_NE (depthBefore, depthFrame) << "the knob already shows the value the test sets";
    const bool stereoWasOn = stereo->getValue() >= 0.5f;

    depth->setValueNotifyingHost (0.755f);
    stereo->setValueNotifyingHost (stereoWasOn ? 0.0f : 1.0f);

    juce::Image changed;
    pumpUntil ([&] {
        changed = window.grab();
        return bestFrame (changed, background, depthStrip, 101, depthBounds) == depthFrame
               && bestFrame (changed, background, stereoStrip, 2, stereoBounds) != stereoBefore;
    }, 3000);
    ASSERT_TRUE (changed.isValid());
    EXPECT_TRUE (writeReviewPicture (changed, juce::File (TONVALE_BINARY_DIR).getChildFile ("editor-hosted-changed.png")));
    EXPECT_EQ (bestFrame (changed, background, depthStrip, 101, depthBounds), depthFrame) << "was " << depthBefore;
    EXPECT_EQ (bestFrame (changed, background, stereoStrip, 2, stereoBounds), 1 - stereoBefore);
    // Nothing else moved: the header away from the controls is as before.
    EXPECT_LT (meanDifference (changed, window.firstShot, { 0, 90, 325, 30 }), 1.0);

    // The about screen lies over the whole editor: its picture drawn over what
    // the screen showed before, its version line aside.
    juce::Image aboutOver (juce::Image::RGB, 325, 454, true);
    {
        juce::Graphics g (aboutOver);
        g.drawImageAt (changed, 0, 0);
        g.drawImageAt (aboutScreen, 0, 0);
    }
    const juce::Rectangle<int> belowVersionLine (0, 140, 325, 314);
    const double aboutBefore = meanDifference (changed, aboutOver, belowVersionLine);
    ASSERT_GT (aboutBefore, 20.0) << "the editor's face looks like the about screen";
    ASSERT_NO_FATAL_FAILURE (window.click ({ 15 + 109 / 2, 383 + 58 / 2 }));
    juce::Image about;
    pumpUntil ([&] {
        about = window.grab();
        return meanDifference (about, aboutOver, belowVersionLine) < 1.0;
    }, 3000);
    ASSERT_TRUE (about.isValid());
    EXPECT_TRUE (writeReviewPicture (about, juce::File (TONVALE_BINARY_DIR).getChildFile ("editor-hosted-about.png")));
    const double aboutAfter = meanDifference (about, aboutOver, belowVersionLine);
    EXPECT_LT (aboutAfter, 1.0) << "was " << aboutBefore << " before the click";
    EXPECT_LT (meanDifference (about, aboutOver, editorArea), 4.0);
    std::cout << "On screen: depth knob frame " << depthBefore << " -> "
              << bestFrame (changed, background, depthStrip, 101, depthBounds) << ", stereo switch frame "
              << stereoBefore << " -> " << bestFrame (changed, background, stereoStrip, 2, stereoBounds)
              << "; about screen's mean difference " << aboutBefore << " -> " << aboutAfter << " after the click\n";
}

namespace
{
// The share (0 to 1) of an area's pixels that are near white.
double whiteShare (const juce::Image& img, juce::Rectangle<int> area)
{
    int white = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = img.getPixelAt (x, y);
            white += c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200 ? 1 : 0;
        }
    return (double) white / (double) (area.getWidth() * area.getHeight());
}

// How much bluer than red an area is on average (the editor's panel is blue,
// the kit's menus dark grey).
double blueExcess (const juce::Image& img)
{
    double sum = 0.0;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
            sum += img.getPixelAt (x, y).getBlue() - img.getPixelAt (x, y).getRed();
    return img.isValid() ? sum / (img.getWidth() * img.getHeight()) : 0.0;
}

void waitUntil (const std::function<bool()>& done, int maxMs)
{
    for (int waited = 0; waited < maxMs && ! done(); waited += 20)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
}
} // namespace

// Every picture of a menu after its first comes from repaints it asks for,
// which under Wine only the editor's refresh tick puts on the screen.
TEST (EditorHosted, AnOpenMenuFollowsThePointer)
{
    HostedEditorWindow window;
    ASSERT_NO_FATAL_FAILURE (window.open());
    const auto origin = window.editor->getScreenPosition();

    // The options menu opens below the File button (6, 3, 58 x 26), its first
    // two items 20 pixels high each. The highlight fills an item with white,
    // its margin left of the text too; the kit's menu is dark grey, and its
    // lower part lies over the editor's blue panel.
    const juce::Point<int> firstItem (origin.x + 40, origin.y + 29 + 12), secondItem (firstItem.x, firstItem.y + 20);
    const auto margin = [&] (juce::Point<int> item) { return juce::Rectangle<int> (origin.x + 6 + 3, item.y - 5, 10, 10); };
    const auto whiteAt = [&] (juce::Point<int> item) { return whiteShare (grabScreen (margin (item)), { 0, 0, 10, 10 }); };
    const juce::Rectangle<int> overPanel (origin.x + 9, origin.y + 140, 10, 10);
    const auto shown = [&] { return blueExcess (grabScreen (overPanel)) < 40.0; };
    ASSERT_GT (blueExcess (grabScreen (overPanel)), 60.0) << "the panel is not blue where the menu will lie";

    // The menu runs a modal loop of the module's own inside the click, so the
    // pointer is moved and the screen read from another thread.
    bool menuShown = false, stayedOpen = false;
    double overFirst[2] {}, overSecond[2] {}; // the white share of both items' margins
    juce::Image picture;
    const auto tryMenu = [&] {
        // A menu closes at once while no window of the process has the focus
        // (in a shared Wine session another test's window may take it, and
        // the menu is opened again).
        window.editor->toFront (true);
        EXPECT_TRUE (pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 3000)) << "the window is not in front";

        std::atomic<bool> stepsDone { false }, menuClosed { false };
        std::thread driver ([&] {
            waitUntil (shown, 5000);
            menuShown = shown();
            if (menuShown && movePointer (firstItem))
            {
                waitUntil ([&] { return whiteAt (firstItem) > 0.5; }, 3000);
                overFirst[0] = whiteAt (firstItem);
                overFirst[1] = whiteAt (secondItem);
                if (movePointer (secondItem))
                {
                    waitUntil ([&] { return whiteAt (secondItem) > 0.5 && whiteAt (firstItem) < 0.5; }, 3000);
                    overSecond[0] = whiteAt (firstItem);
                    overSecond[1] = whiteAt (secondItem);
                }
                picture = grabScreen ({ origin.x, origin.y, 325, 200 });
                stayedOpen = shown();
            }
            stepsDone = true;
            // A click beside the menu, on the editor away from its controls, closes it.
            for (int i = 0; i < 10 && ! menuClosed; ++i)
            {
                movePointer (origin + juce::Point<int> (290, 330));
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
                setLeftButton (true);
                std::this_thread::sleep_for (std::chrono::milliseconds (60));
                setLeftButton (false);
                waitUntil ([&] { return menuClosed.load(); }, 1000);
            }
        });

        window.click ({ 6 + 58 / 2, 3 + 26 / 2 });
        pumpUntil ([&] { return stepsDone.load(); }, 20000);
        menuClosed = true;
        driver.join();
    };
    int attempts = 0;
    while (! (menuShown && stayedOpen) && attempts < 4)
    {
        ++attempts;
        menuShown = stayedOpen = false;
        tryMenu();
    }

    ASSERT_TRUE (menuShown) << "no menu below the File button";
    ASSERT_TRUE (stayedOpen) << "the menu closed by itself";
    if (picture.isValid())
    {
        EXPECT_TRUE (writeReviewPicture (picture, juce::File (TONVALE_BINARY_DIR).getChildFile ("editor-hosted-menu.png")));
    }
    EXPECT_GT (overFirst[0], 0.5) << "the first item is not highlighted under the pointer";
    EXPECT_LT (overFirst[1], 0.5);
    EXPECT_LT (overSecond[0], 0.5) << "the first item's highlight stayed";
    EXPECT_GT (overSecond[1], 0.5) << "the second item is not highlighted under the pointer";
    std::cout << "Menu items' white share: pointer over the first " << overFirst[0] << " / " << overFirst[1]
              << ", over the second " << overSecond[0] << " / " << overSecond[1] << " (menu opened at click "
              << attempts << ")\n";
}

TEST (EditorHosted, TwoEditorsOfTheModuleOpenAndCloseInEitherOrder)
{
    TemporaryHome home;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, TONVALE_VST3_PATH);
    ASSERT_FALSE (types.isEmpty());

    for (const bool firstClosesFirst : { true, false })
    {
        SCOPED_TRACE (firstClosesFirst ? "first opened closes first" : "last opened closes first");
        juce::String error;
        auto a = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        auto b = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        ASSERT_NE (a, nullptr) << error;
        ASSERT_NE (b, nullptr) << error;

        std::unique_ptr<juce::AudioProcessorEditor> ea (a->createEditorIfNeeded());
        std::unique_ptr<juce::AudioProcessorEditor> eb (b->createEditorIfNeeded());
        ASSERT_NE (ea, nullptr);
        ASSERT_NE (eb, nullptr);
        int x = 40;
        for (auto* e : { ea.get(), eb.get() })
        {
            e->setTopLeftPosition (x, 40);
            x += 360;
            e->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            e->setVisible (true);
        }
        pumpUntil ([] { return false; }, 500);

        auto& closing = firstClosesFirst ? ea : eb;
        auto& remaining = firstClosesFirst ? eb : ea;
        auto& remainingInstance = firstClosesFirst ? b : a;
        closing.reset();

        // The other one goes on: a host parameter change still reaches its
        // window, which still has its size.
        remainingInstance->getParameters()[4]->setValueNotifyingHost (0.9f);
        pumpUntil ([] { return false; }, 300);
        EXPECT_EQ (remaining->getWidth(), 325);
        EXPECT_EQ (remaining->getHeight(), 454);
        remaining.reset();
        pumpUntil ([] { return false; }, 100);
        a.reset();
        b.reset();
    }
}
