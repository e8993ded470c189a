// Editor measurements on private maker folders (nothing of the person's own
// folders is touched):
//  - opening time (construction plus the first refresh tick, which scans the
//    presets folder) with 2,000 presets in 100 folders;
//  - CPU time of an open editor on the screen while nothing changes;
//  - "menu": the same with a popup menu open over it (the options menu, the
//    preset menu), against the editor's own drawing; on Windows each with and
//    without the refresh tick's own repaints (those that stand in for the
//    vertical blanks Wine never gives).
#include "BinaryData.h"
#include "CommandLine.h"
#include "LookAndFeel_MorvelJ5.h"
#include "MakerFolders.h"
#include "MorvelPresetMenu.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "UniqueTempFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#ifdef _WIN32
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <iostream>
#include <vector>

namespace
{
// User plus system CPU time of the whole process.
double cpuSeconds()
{
#ifdef _WIN32
    FILETIME created {}, exited {}, kernel {}, user {};
    if (! GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;
    const auto seconds = [] (const FILETIME& t) { // 100 ns units
        return (double) ((static_cast<unsigned long long> (t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7;
    };
    return seconds (user) + seconds (kernel);
#else
    rusage u {};
    getrusage (RUSAGE_SELF, &u);
    return (double) u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + (double) u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
#endif
}

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

void makePresets (const juce::File& presets, int folders, int perFolder)
{
    TonvaleQR5172AudioProcessor source;
    const auto text = source.createPatchXml (true)->toString();
    for (int f = 0; f < folders; ++f)
    {
        const auto folder = presets.getChildFile ("Folder " + juce::String (f + 1));
        folder.createDirectory();
        for (int i = 0; i < perFolder; ++i)
            folder.getChildFile ("Preset " + juce::String (i + 1) + ".qlpt").replaceWithText (text);
    }
}

// CPU seconds the process takes while the message loop runs for ms. JUCE's
// timed loop polls (it sleeps 1 ms between empty looks), so it costs something
// by itself; the blocking loop waits as a host's does, but can be stopped only
// once per process, so it comes last.
double cpuWhilePolling (int ms)
{
    const double cpu0 = cpuSeconds();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    return cpuSeconds() - cpu0;
}

double cpuWhileBlocking (int ms)
{
    const double cpu0 = cpuSeconds();
    juce::Timer::callAfterDelay (ms, [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    juce::MessageManager::getInstance()->runDispatchLoop();
    return cpuSeconds() - cpu0;
}

// Lies over the whole editor, takes no clicks, draws nothing: it is painted
// whenever any part of the editor is, so it counts repaints.
struct PaintCounter : juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

const char* const usage =
    "Usage: tonvale_editor_bench [MEASUREMENT [plain]]\n"
    "\n"
    "Measures the editor on maker folders of its own (2,000 presets in 100\n"
    "folders), and prints the figures. Needs a display:\n"
    "  tools/with-display.sh tonvale_editor_bench\n"
    "\n"
    "MEASUREMENT, one alone (default: opening, then idle):\n"
    "  open     opening and closing times\n"
    "  idle     CPU time of an open, idle editor on the screen, and its repaints\n"
    "  block    the idle editor in a blocking message loop alone (for a profiler)\n"
    "  decode   the time to decode each picture, then opening and idle\n"
    "  menu     CPU time with the options menu and the preset menu open over the\n"
    "           editor, against the editor's own drawing; on Windows each with\n"
    "           and without the refresh tick's own repaints (not in the default)\n"
    "plain      the idle measurement on an empty window of the editor's size\n"
    "           instead: what any JUCE window costs here\n"
    "\n"
    "  --help, -h   this text\n";
// The kit's look, counting the popup menus' paints (each paint of a menu
// window draws its background once).
struct CountingLook : LookAndFeel_MorvelJ5
{
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override
    {
        ++menuPaints;
        LookAndFeel_MorvelJ5::drawPopupMenuBackground (g, width, height);
    }
    int menuPaints = 0;
};

#ifdef _WIN32
constexpr bool hasFallback = true;
void enableFallback (bool on) { EditorRepaints::enableFallbackForTesting (on); }
#else
constexpr bool hasFallback = false; // compiled out: the system paints when asked
void enableFallback (bool) {}
#endif

struct Figures
{
    double cpuMsPerSecond = 0, menuPaintsPerSecond = 0, editorPaintsPerSecond = 0;
};

// Measures one phase after another from a timer, so that it goes on inside a
// popup menu's modal loop as well: a settling time, then phaseMs with the
// fallback on and (where there is one) phaseMs with it off. done is set at the end.
class Phases : private juce::Timer
{
public:
    Phases (CountingLook& l, PaintCounter& c, int settle, int phase) : look (l), counter (c), settleMs (settle), phaseMs (phase)
    {
        enableFallback (true);
        phaseStart = nowMs();
        startTimer (10);
    }
    ~Phases() override { enableFallback (true); }

    bool done = false;
    Figures on, off;
    std::function<void()> beforeEnd; // runs once, before the end is marked

private:
    void timerCallback() override
    {
        const double now = nowMs();
        if (step == 0 ? now - phaseStart < settleMs : now - phaseStart < phaseMs)
            return;
        if (step == 1 || step == 2)
        {
            auto& f = step == 1 ? on : off;
            const double seconds = (now - phaseStart) / 1000.0;
            f.cpuMsPerSecond = (cpuSeconds() - cpu0) * 1000.0 / seconds;
            f.menuPaintsPerSecond = look.menuPaints / seconds;
            f.editorPaintsPerSecond = counter.paints / seconds;
        }
        ++step;
        if (step == 2 && ! hasFallback)
            step = 3;
        if (step == 3)
        {
            stopTimer();
            enableFallback (true);
            if (beforeEnd)
                beforeEnd();
            done = true;
            return;
        }
        enableFallback (step == 1);
        look.menuPaints = 0;
        counter.paints = 0;
        phaseStart = nowMs();
        cpu0 = cpuSeconds();
    }

    CountingLook& look;
    PaintCounter& counter;
    const int settleMs, phaseMs;
    int step = 0;
    double phaseStart = 0, cpu0 = 0;
};

template <typename Paint>
double medianMs (int runs, Paint&& paint)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const double t0 = nowMs();
        paint();
        times.push_back (nowMs() - t0);
    }
    return median (times);
}

// A full paint of a window's component, as its peer does one (software
// rendering into an image the window's size; the copy to the screen aside).
double fullPaintMs (juce::Component& c)
{
    juce::Image image (c.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    return medianMs (21, [&] {
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
    });
}

void printFigures (const char* what, const Figures& on, const Figures& off, double baseline)
{
    const auto row = [&] (const Figures& f) {
        std::cout << "  " << juce::String (f.cpuMsPerSecond - baseline, 2).paddedLeft (' ', 7) << " ms CPU/s ("
                  << juce::String (f.menuPaintsPerSecond, 1) << " menu, " << juce::String (f.editorPaintsPerSecond, 1)
                  << " editor paints/s)";
    };
    std::cout << "  " << juce::String (what).paddedRight (' ', 20) << (hasFallback ? " fallback on:" : "");
    row (on);
    if (hasFallback)
    {
        std::cout << "\n  " << juce::String().paddedRight (' ', 20) << " fallback off:";
        row (off);
    }
    std::cout << "\n";
}

// The editor on the screen with nothing open, then with the options menu and
// then the preset menu open over it.
void measureMenus (TonvaleQR5172AudioProcessor& processor)
{
    constexpr int settleMs = 1500, phaseMs = 10000;
    const double baseline = cpuWhilePolling (4000) * 1000.0 / 4.0;

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& ours = dynamic_cast<TonvaleQR5172AudioProcessorEditor&> (*editor);
    // In an opaque window of its own, as the plug-in's wrappers put it.
    struct Holder : juce::Component
    {
        Holder() { setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    } holder;
    holder.setBounds (50, 50, editor->getWidth(), editor->getHeight());
    holder.addAndMakeVisible (*editor);
    holder.addToDesktop (0);
    holder.setVisible (true);
    // A menu closes itself while no window of the process has the focus.
    holder.toFront (true);
    // The editor made its look the default; this one draws the same and counts.
    CountingLook look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    PaintCounter counter;
    editor->addAndMakeVisible (counter);
    counter.setBounds (editor->getLocalBounds());
    cpuWhilePolling (1500);

    MorvelPresetMenu* presetMenu = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* m = dynamic_cast<MorvelPresetMenu*> (child))
            presetMenu = m;

    struct Row
    {
        const char* what;
        Figures on, off;
        double windowsPaintMs = 0; // a full paint of every other window of the module
        int windows = 0;
    };
    std::vector<Row> rows;
    const auto run = [&] (const char* what, const std::function<void()>& openAndWait) {
        Row row { what, {}, {} };
        Phases phases (look, counter, settleMs, phaseMs);
        phases.beforeEnd = [&] {
            for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
                if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && &peer->getComponent() != &holder)
                {
                    row.windowsPaintMs += fullPaintMs (peer->getComponent());
                    ++row.windows;
                }
            juce::PopupMenu::dismissAllActiveMenus();
        };
        if (openAndWait)
            openAndWait();
        while (! phases.done)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        row.on = phases.on;
        row.off = phases.off;
        rows.push_back (row);
        cpuWhilePolling (500); // the menu's windows go
    };
    run ("no menu open", {});
    // Both run their menus in a modal loop, which returns once the phases
    // have dismissed them.
    run ("options menu open", [&] { ours.showOptionsMenu(); });
    if (presetMenu != nullptr)
        run ("preset menu open", [&] {
            const auto source = juce::Desktop::getInstance().getMainMouseSource();
            const auto t = juce::Time::getCurrentTime();
            presetMenu->mouseDown (juce::MouseEvent (source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, presetMenu, presetMenu, t,
                                                     {}, t, 1, false));
        });

    const double editorPaintMs = fullPaintMs (*editor);
    std::cout << "editor on the screen, CPU beyond the polling message loop's own (" << baseline
              << " ms/s), each for " << phaseMs / 1000 << " s"
              << (hasFallback ? "" : " (no fallback: compiled out here)") << ":\n";
    for (const auto& r : rows)
        printFigures (r.what, r.on, r.off, baseline);
    std::cout << "drawing, median of 21 full paints into an image:\n"
              << "  the editor (" << editor->getWidth() << " x " << editor->getHeight() << "): " << editorPaintMs << " ms\n";
    for (const auto& r : rows)
        if (r.windows > 0)
            std::cout << "  every other window with the " << r.what << " (" << r.windows << " windows): " << r.windowsPaintMs
                      << " ms\n";

    editor->removeChildComponent (&counter);
    holder.removeFromDesktop();
    holder.removeChildComponent (editor.get());
    editor.reset(); // puts the default look back
}
} // namespace

int main (int argc, char** argv)
{
    std::string measurement, window;
    cli::CommandLine commandLine ("tonvale_editor_bench", usage);
    commandLine.positional ("MEASUREMENT", "one of open, idle, block, decode or menu", cli::oneOf ({ "open", "idle", "block", "decode", "menu" }, measurement), false)
        .positional ("WINDOW", "plain", cli::oneOf ({ "plain" }, window), false);
    if (auto code = commandLine.parse (argc, argv))
        return *code;

    // "open" or "idle" runs one measurement alone, "block" only the blocking idle
    // run (for a profiler), "menu" the popup menus (not part of everything);
    // none runs everything else.
    const juce::String only (measurement);
    juce::ScopedJuceInitialiser_GUI juce;

    const UniqueTempFolder folder ("tonvale-editor-bench");
    const auto& root = folder.get();
    MakerFolders::overrideRootsForTesting (root.getChildFile ("Documents/Morvel"), root.getChildFile ("opt/Morvel"));
    makePresets (MakerFolders::presetsFolder(), 100, 20);

    TonvaleQR5172AudioProcessor processor;
    processor.setCurrentPresetPath ("Folder 50\\Preset 10.qlpt");

    // The first opening decodes every picture; time that part on its own.
    if (only == "decode")
    {
        const double d0 = nowMs();
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            int size = 0;
            const char* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
            const double t0 = nowMs();
            const auto img = juce::ImageCache::getFromMemory (data, size);
            std::cout << "  " << BinaryData::namedResourceList[i] << " " << img.getWidth() << "x" << img.getHeight()
                      << ": " << nowMs() - t0 << " ms\n";
        }
        std::cout << "decoding every picture: " << nowMs() - d0 << " ms\n";
        const double f0 = nowMs();
        (void) juce::Font (15.0f).getStringWidthFloat ("Init");
        std::cout << "first text measured (font system starts): " << nowMs() - f0 << " ms\n";
    }

    if (only == "menu")
    {
        measureMenus (processor);
        MakerFolders::overrideRootsForTesting ({}, {});
        return 0;
    }

    std::vector<double> opening, closing;
    double first = 0.0;
    const bool measureOpening = only != "idle" && only != "block";
    for (int run = 0; run < 21 && measureOpening; ++run)
    {
        const double t0 = nowMs();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        dynamic_cast<TonvaleQR5172AudioProcessorEditor&> (*editor).timerCallback();
        const double t1 = nowMs();
        editor.reset();
        const double t2 = nowMs();
        if (run == 0)
            first = t1 - t0;
        else
            opening.push_back (t1 - t0);
        closing.push_back (t2 - t1);
    }
    if (measureOpening)
    {
        // Reopening once the image cache has let the pictures go (it keeps
        // unused ones for a few seconds): the pictures are decoded again.
        std::vector<double> uncached;
        for (int run = 0; run < 11; ++run)
        {
            juce::ImageCache::releaseUnusedImages();
            const double t0 = nowMs();
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            dynamic_cast<TonvaleQR5172AudioProcessorEditor&> (*editor).timerCallback();
            uncached.push_back (nowMs() - t0);
        }
        std::cout << "editor opening with 2000 presets in 100 folders (construction + first tick):\n"
                  << "  first opening in the process:   " << first << " ms (JUCE's font system starts, pictures decoded)\n"
                  << "  reopening, pictures decoded again, median of 11: " << median (uncached) << " ms\n"
                  << "  reopening, pictures cached, median of 20:        " << median (opening) << " ms\n"
                  << "  closing, median:                " << median (closing) << " ms\n";
    }

    // Idle: the window on the screen, the timer running, nothing changing;
    // against the same loop without an editor.
    if (only != "open")
    {
        const bool quick = only == "block"; // for a profiler: the blocking run alone
        const double baseline = quick ? 0.0 : cpuWhilePolling (5000);

        // "plain" puts an empty window of the same size up instead: what any
        // JUCE window costs here, for comparison.
        std::unique_ptr<juce::Component> editor;
        if (window == "plain")
            editor = std::make_unique<juce::Component>();
        else
            editor.reset (processor.createEditorIfNeeded());
        editor->setSize (325, 454);
        editor->setTopLeftPosition (50, 50);
        editor->addToDesktop (0);
        editor->setVisible (true);
        PaintCounter counter;
        editor->addAndMakeVisible (counter);
        counter.setBounds (editor->getLocalBounds());
        cpuWhilePolling (1500); // first paint and the follow-up refreshes
        counter.paints = 0;

        const double polled = quick ? 0.0 : cpuWhilePolling (10000);
        const double blocked = cpuWhileBlocking (10000);
        std::cout << "polling message loop alone:       " << baseline * 1000.0 / 5.0 << " ms CPU per second\n"
                  << "polling loop, idle open editor:   " << polled * 1000.0 / 10.0 << " ms CPU per second\n"
                  << "blocking loop, idle open editor:  " << blocked * 1000.0 / 10.0 << " ms CPU per second = "
                  << blocked * 10.0 << " % of one core\n"
                  << "repaints of the idle editor in 20 s: " << counter.paints << "\n";
        editor->removeChildComponent (&counter);
    }

    MakerFolders::overrideRootsForTesting ({}, {});
    return 0;
}
