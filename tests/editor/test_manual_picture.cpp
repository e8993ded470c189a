// The user manual the build sets holds the picture of the editor: the PDF
// carries an image whose pixels are the picture the build drew, and that
// picture shows the real editor as a fresh one draws itself; the README shows
// the same picture, as the tool draws it now. The build's manual is its own
// system's (the Windows installer ships it); a Linux build also sets the
// Windows one, and the text of each, read by Ghostscript, names that system's
// folders and no other's. The pages of both are filled down to the footer but
// for the last, and the first two of each are left in the build folder to
// look at.

#include "EditorPicture.h"
#include "EditorTestSupport.h"
#include "ReviewPicture.h"

namespace
{
const juce::File manualFolder = juce::File (TONVALE_BINARY_DIR).getChildFile ("manual");

// The two manuals a Linux build sets, from the one source.
struct SystemManual
{
    const char* system;
    const char* path; // below the build folder
};
const SystemManual systemManuals[] = {
    { "linux", "manual/TonvaleQR5172 Manual.pdf" },
    { "windows", "manual/windows/TonvaleQR5172 Manual.pdf" },
};

juce::File manualFile (const SystemManual& m) { return juce::File (TONVALE_BINARY_DIR).getChildFile (m.path); }

// Runs Ghostscript with these arguments and the PDF last; false (and the
// reason in failure) when it cannot run or fails.
bool runGhostscript (const juce::StringArray& options, const juce::File& pdf, juce::String& failure)
{
    juce::StringArray arguments { "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE" };
    arguments.addArray (options);
    arguments.add (pdf.getFullPathName());
    juce::ChildProcess gs;
    if (! gs.start (arguments))
    {
        failure = "Ghostscript (gs) is not installed (tools/setup-deps.sh installs it)";
        return false;
    }
    const auto log = gs.readAllProcessOutput();
    if (! gs.waitForProcessToFinish (60000) || gs.getExitCode() != 0)
    {
        failure = "Ghostscript failed on " + pdf.getFullPathName() + ": " + log;
        return false;
    }
    return true;
}

// The text of a PDF as a reader gives it (Ghostscript's text extraction,
// UTF-8), with every run of blanks and line ends made one space: a phrase
// may wrap to the next line.
juce::String textOf (const juce::File& pdf, juce::String& failure)
{
    UniqueTempFolder folder ("tonvale-manual-text");
    const auto textFile = folder.get().getChildFile ("manual.txt");
    if (! runGhostscript ({ "-sDEVICE=txtwrite", "-sOutputFile=" + textFile.getFullPathName() }, pdf, failure))
        return {};
    juce::String joined;
    for (const auto& word : juce::StringArray::fromTokens (textFile.loadFileAsString(), " \t\r\n", {}))
        if (word.isNotEmpty())
            joined << (joined.isEmpty() ? "" : " ") << word;
    return joined;
}

struct PdfImage
{
    int width = 0, height = 0;
    juce::MemoryBlock pixels; // decompressed
};

// The value of a number entry (/Width 1122) in a PDF dictionary's text.
int entry (const juce::String& dictionary, const juce::String& key)
{
    const int at = dictionary.indexOf (key + " ");
    return at < 0 ? -1 : dictionary.substring (at + key.length()).trimStart().getIntValue();
}

// Every image object of a PDF, its stream inflated (the manual's images are
// stored with /FlateDecode).
std::vector<PdfImage> imagesOf (const juce::MemoryBlock& pdf)
{
    std::vector<PdfImage> images;
    const auto* bytes = static_cast<const char*> (pdf.getData());
    const std::string text (bytes, pdf.getSize());

    for (size_t at = text.find ("/Subtype /Image"); at != std::string::npos; at = text.find ("/Subtype /Image", at + 1))
    {
        const size_t begin = text.rfind (" obj", at);
        const size_t streamAt = text.find ("stream", at);
        if (begin == std::string::npos || streamAt == std::string::npos)
            continue;
        const juce::String dictionary (text.substr (begin, streamAt - begin));
        if (! dictionary.contains ("/FlateDecode"))
            continue;

        size_t data = streamAt + 6;
        if (text[data] == '\r')
            ++data;
        if (text[data] == '\n')
            ++data;
        const int length = entry (dictionary, "/Length");
        if (length <= 0 || data + (size_t) length > text.size())
            continue;

        PdfImage image;
        image.width = entry (dictionary, "/Width");
        image.height = entry (dictionary, "/Height");
        juce::MemoryInputStream compressed (bytes + data, (size_t) length, false);
        juce::GZIPDecompressorInputStream inflate (&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);
        juce::MemoryOutputStream out (image.pixels, false);
        out.writeFromInputStream (inflate, -1);
        out.flush();
        images.push_back (std::move (image));
    }
    return images;
}

class ManualPicture : public EditorFixture
{
};
} // namespace

TEST_F (ManualPicture, TheManualHoldsThePictureTheBuildDrew)
{
    juce::MemoryBlock pdf;
    ASSERT_TRUE (manualFolder.getChildFile ("TonvaleQR5172 Manual.pdf").loadFileAsData (pdf)) << "the build sets the manual";
    ASSERT_TRUE (pdf.toString().startsWith ("%PDF-"));

    const auto picture = juce::ImageFileFormat::loadFrom (manualFolder.getChildFile ("editor-picture.png"));
    ASSERT_TRUE (picture.isValid());

    const auto images = imagesOf (pdf);
    ASSERT_EQ (images.size(), 1u);
    const auto& image = images.front();
    ASSERT_EQ (image.width, picture.getWidth());
    ASSERT_EQ (image.height, picture.getHeight());
    ASSERT_EQ (image.pixels.getSize(), (size_t) (picture.getWidth() * picture.getHeight() * 3));

    // The same pixels, row by row, as red, green and blue bytes.
    const auto* rgb = static_cast<const juce::uint8*> (image.pixels.getData());
    int differing = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto c = picture.getPixelAt (x, y);
            const auto* p = rgb + 3 * (y * picture.getWidth() + x);
            differing += (p[0] != c.getRed() || p[1] != c.getGreen() || p[2] != c.getBlue()) ? 1 : 0;
        }
    EXPECT_EQ (differing, 0);
}

TEST_F (ManualPicture, ThePictureShowsTheRealEditor)
{
    const auto picture = juce::ImageFileFormat::loadFrom (manualFolder.getChildFile ("editor-picture.png"));
    ASSERT_TRUE (picture.isValid());

    // A fresh editor as the picture's was made: factory presets installed,
    // a few refresh ticks.
    ASSERT_TRUE (juce::File (TONVALE_SOURCE_DIR).getChildFile ("resources/presets").copyDirectoryTo (MakerFolders::factoryPresetsFolder()));
    auto& ed = openEditor (false);
    pumpUntil ([] { return false; }, 300);
    const auto face = ed.createComponentSnapshot (ed.getLocalBounds(), true, (float) EditorPicture::scale);
    ASSERT_LE (EditorPicture::faceX + face.getWidth(), picture.getWidth());
    ASSERT_LE (EditorPicture::faceY + face.getHeight(), picture.getHeight());

    // Pixel for pixel, but for the leaders and dots drawn over the controls:
    // the whole face, and each named control on its own (a knob turned
    // elsewhere changes a few percent of the face, but much of its own area).
    const auto shareEqual = [&] (juce::Rectangle<int> area) {
        int same = 0, total = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = face.getPixelAt (x, y);
                if (c.getAlpha() < 255)
                    continue; // the rounded corners, over the picture's white
                ++total;
                same += picture.getPixelAt (EditorPicture::faceX + x, EditorPicture::faceY + y) == c ? 1 : 0;
            }
        return total == 0 ? 0.0 : (double) same / total;
    };
    EXPECT_GT (shareEqual (face.getBounds()), 0.97);

    // Every control the manual names has its name and its leader's dot
    // where it stands: the orange dot lies inside the control's bounds.
    const juce::Colour leader (0xffe8590c);
    for (const auto& callout : EditorPicture::callouts())
    {
        SCOPED_TRACE (callout.name);
        juce::Rectangle<int> bounds;
        for (const auto& name : callout.controls)
        {
            auto* c = childNamed (ed, name);
            ASSERT_NE (c, nullptr) << name;
            bounds = bounds.isEmpty() ? c->getBounds() : bounds.getUnion (c->getBounds());
        }
        const auto dot = (bounds.toFloat() * (float) EditorPicture::scale).getRelativePoint (callout.anchor.x, callout.anchor.y)
                         + juce::Point<float> ((float) EditorPicture::faceX, (float) EditorPicture::faceY);
        EXPECT_EQ (picture.getPixelAt (juce::roundToInt (dot.x), juce::roundToInt (dot.y)), leader);
        EXPECT_GT (shareEqual (bounds * EditorPicture::scale), 0.9);
    }
}

// The README's picture is the manual's, as the tool draws it now: a change to
// the editor, its artwork or the callouts without redrawing it
// (cmake --build <build> --target readme-picture) shows up here.
TEST_F (ManualPicture, TheReadmePictureIsWhatTheToolDrawsNow)
{
    // The names beside the editor are set in this family; another font
    // would draw other pixels.
    ASSERT_TRUE (juce::Font::findAllTypefaceNames().contains ("DejaVu Sans"))
        << "DejaVu Sans is not installed (tools/setup-deps.sh installs it)";

    UniqueTempFolder out ("tonvale-readme-picture");
    ASSERT_TRUE (out.isValid());
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { TONVALE_MANUAL_PICTURE_TOOL, out.get().getFullPathName(),
                                                 juce::File (TONVALE_SOURCE_DIR).getChildFile ("resources/presets").getFullPathName() }));
    const auto log = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (60000));
    ASSERT_EQ (tool.getExitCode(), 0u) << log;

    juce::MemoryBlock committed, drawn;
    ASSERT_TRUE (juce::File (TONVALE_SOURCE_DIR).getChildFile ("docs/editor.png").loadFileAsData (committed))
        << "docs/editor.png is not there";
    ASSERT_TRUE (out.get().getChildFile ("editor-picture.png").loadFileAsData (drawn)) << log;
    EXPECT_TRUE (committed == drawn) << "docs/editor.png differs from what tonvale_manual_picture draws now";
}

namespace
{
// The rows of a page that hold ink, as runs [top, bottom).
std::vector<std::pair<int, int>> inkRuns (const juce::Image& page)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < page.getHeight(); ++y)
    {
        bool ink = false;
        for (int x = 0; x < page.getWidth() && ! ink; ++x)
            ink = page.getPixelAt (x, y).getBrightness() < 0.63f;
        if (! ink)
            continue;
        if (runs.empty() || runs.back().second != y)
            runs.push_back ({ y, y + 1 });
        else
            runs.back().second = y + 1;
    }
    return runs;
}

// Every page as a picture at dpi dots per inch.
std::vector<juce::Image> pagesOf (const juce::File& pdf, int dpi, juce::String& failure)
{
    UniqueTempFolder pages ("tonvale-manual-pages");
    if (! runGhostscript ({ "-sDEVICE=png16m", "-r" + juce::String (dpi),
                            "-sOutputFile=" + pages.get().getChildFile ("page-%d.png").getFullPathName() },
                          pdf, failure))
        return {};
    std::vector<juce::Image> drawn;
    for (int n = 1; pages.get().getChildFile ("page-" + juce::String (n) + ".png").existsAsFile(); ++n)
        drawn.push_back (juce::ImageFileFormat::loadFrom (pages.get().getChildFile ("page-" + juce::String (n) + ".png")));
    return drawn;
}

void checkPagesAreFilled (const SystemManual& m)
{
    const auto manual = manualFile (m);
    ASSERT_TRUE (manual.existsAsFile()) << "the build sets " << m.path;

    constexpr int dpi = 100;
    juce::String failure;
    const auto drawn = pagesOf (manual, dpi, failure);
    ASSERT_TRUE (failure.isEmpty()) << failure;
    ASSERT_GE (drawn.size(), 2u);

    // The last run of ink on a page is its footer; the text above it reaches
    // down to within an inch and a half of it (a full page stops about
    // three quarters of an inch above it), so no page but the last is left
    // with a gap, such as one that a picture too tall for the rest of the
    // page would leave.
    for (size_t i = 0; i + 1 < drawn.size(); ++i)
    {
        SCOPED_TRACE ("page " + juce::String ((int) i + 1));
        ASSERT_TRUE (drawn[i].isValid());
        const auto runs = inkRuns (drawn[i]);
        ASSERT_GE (runs.size(), 2u);
        const int footerTop = runs.back().first;
        const int textBottom = runs[runs.size() - 2].second;
        EXPECT_GT (footerTop, drawn[i].getHeight() * 3 / 4) << "no footer at the foot of the page";
        EXPECT_LE (footerTop - textBottom, dpi * 3 / 2) << "the text stops " << (footerTop - textBottom) << " px above the footer";
    }

    const auto folder = juce::File (TONVALE_BINARY_DIR).getChildFile ("manual-pages").getChildFile (m.system);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    for (int n = 1; n <= 2; ++n)
        EXPECT_TRUE (writeReviewPicture (drawn[(size_t) n - 1], folder.getChildFile ("page-" + juce::String (n) + ".png")));
}
} // namespace

TEST (ManualPages, EveryPageButTheLastIsFilledDownToItsFooter)
{
    for (const auto& m : systemManuals)
    {
        SCOPED_TRACE (m.system);
        checkPagesAreFilled (m);
    }
}

// The manual a build sets, the one its installation ships, is its own
// system's. The PDF's title says which; the text tests below show that the
// title and the text come from the same choice of system.
TEST (ManualFile, TheBuildSetsTheManualOfItsOwnSystem)
{
#if JUCE_WINDOWS
    const juce::String system ("Windows");
#else
    const juce::String system ("Linux");
#endif
    // The bytes as they are: the PDF's streams are binary.
    const auto titleOf = [] (const juce::File& pdf) {
        juce::MemoryBlock data;
        if (! pdf.loadFileAsData (data))
            return std::string ("(no file)");
        const std::string bytes (static_cast<const char*> (data.getData()), data.getSize());
        const auto at = bytes.find ("/Title (");
        return at == std::string::npos ? std::string ("(no title)") : bytes.substr (at + 8, bytes.find (')', at) - at - 8);
    };
    EXPECT_EQ (titleOf (manualFolder.getChildFile ("TonvaleQR5172 Manual.pdf")),
               "Tonvale QR5172 User Manual for " + system.toStdString());
#if ! JUCE_WINDOWS
    EXPECT_EQ (titleOf (manualFolder.getChildFile ("windows/TonvaleQR5172 Manual.pdf")),
               "Tonvale QR5172 User Manual for Windows");
#endif
}

// A path copied out of the PDF must work when pasted into a shell: its "~" is
// the ASCII tilde, not the raised accent a typesetter makes of a typed one.
TEST (ManualText, PathsReadWithThePlainTilde)
{
    for (const auto& m : systemManuals)
    {
        SCOPED_TRACE (m.system);
        const auto manual = manualFile (m);
        ASSERT_TRUE (manual.existsAsFile()) << "the build sets " << m.path;
        juce::String failure;
        const auto text = textOf (manual, failure);
        ASSERT_TRUE (failure.isEmpty()) << failure;
        ASSERT_TRUE (text.contains ("Presets, programs and the settings")) << "no text read from the manual";
        const juce::juce_wchar accentTilde = 0x02dc;
        EXPECT_FALSE (text.containsChar (accentTilde)) << "a raised accent tilde at character " << text.indexOfChar (accentTilde);
    }
}

// Each manual names the places its own system uses, where the plug-in and its
// presets are installed and how to remove them, and no place of the other
// system.
TEST (ManualText, EachSystemsManualNamesItsOwnFoldersAndNoOther)
{
    struct Case
    {
        const SystemManual& manual;
        std::vector<const char*> named, notNamed;
    };
    const Case cases[] = {
        { systemManuals[0],
          { "~/.vst3/TonvaleQR5172.vst3", "~/.vst/TonvaleQR5172.so", "~/Documents/Morvel/Presets/TonvaleQR5172",
            "~/Documents/Morvel/Settings/TonvaleQR5172.setting", "/opt/Morvel/Default Presets/TonvaleQR5172",
            "/opt/Morvel/User Manuals/TonvaleQR5172 Manual.pdf", "tools/main.sh", "tools/install-factory.sh",
            "xdg-open", "rm -r ~/.vst3/TonvaleQR5172.vst3", "rm ~/.vst/TonvaleQR5172.so" },
          { "\\", "C:", "Setup.exe", "ProgramData", "Programs and Features" } },
        { systemManuals[1],
          { "Documents\\Morvel\\Presets\\TonvaleQR5172", "Documents\\Morvel\\Settings\\TonvaleQR5172.setting",
            "C:\\Program Files\\Common Files\\VST3\\TonvaleQR5172.vst3",
            "C:\\Program Files\\Steinberg\\VstPlugins\\TonvaleQR5172.dll",
            "C:\\ProgramData\\Morvel\\Default Presets\\TonvaleQR5172", "C:\\ProgramData\\Morvel\\User Manuals",
            "TonvaleQR5172-1.1.0-Setup.exe", "Settings > Apps", "Control Panel > Programs and Features" },
          { "~/", "/opt/", "~", ".so", "tools/", "xdg-open", "sudo" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.manual.system);
        const auto manual = manualFile (c.manual);
        ASSERT_TRUE (manual.existsAsFile()) << "the build sets " << c.manual.path;
        juce::String failure;
        const auto text = textOf (manual, failure);
        ASSERT_TRUE (failure.isEmpty()) << failure;
        ASSERT_TRUE (text.contains ("Installation and removal on")) << "no text read from the manual";
        for (const auto* named : c.named)
            EXPECT_TRUE (text.contains (juce::CharPointer_UTF8 (named))) << "does not name " << named;
        for (const auto* other : c.notNamed)
            EXPECT_FALSE (text.contains (juce::CharPointer_UTF8 (other)))
                << "names " << other << " at: " << text.substring (text.indexOf (other) - 40, text.indexOf (other) + 40);
    }
}
