// Draws every interface image and writes it as <name>.png into the folder given
// on the command line (resources/ of the source tree for the committed set),
// and the program icon as <name>.ico.
#include "Artwork.h"
#include "CommandLine.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// The text --help prints, word for word; parse writes it to stdout and ends the program with exit
// 0.
const char* const usage =
    "Usage: tonvale_artwork OUTPUT-FOLDER\n"
    "\n"
    "Draws every interface image into OUTPUT-FOLDER as <name>.png, and the\n"
    "program icon as <name>.ico, replacing files of the same names. The\n"
    "committed set: tonvale_artwork resources (the build's target \"artwork\").\n"
    "\n"
    "  --help, -h   this text\n";
} // namespace

int main (int argc, char** argv)
{
    std::string outName;
    cli::CommandLine commandLine ("tonvale_artwork", usage);
    commandLine.positional ("OUTPUT-FOLDER", "a folder name", cli::anyText (outName), true);
    // parse returns a value when it printed the usage or refused an argument, and the program then
    // ends with that code before it touches any file.
    if (auto code = commandLine.parse (argc, argv))
        return *code;

    // JUCE's GUI subsystem is set up here, before the drawing functions below make any Image, Font
    // or Graphics.
    juce::ScopedJuceInitialiser_GUI juce;
    // A relative folder name is taken from the current directory.
    const juce::File outDir (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (outName.c_str())));
    // createDirectory also succeeds when the folder already exists.
    if (! outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    std::vector<ArtworkImage> all;
    // All three sets go into one list so that the loop below writes them all the same way.
    for (auto&& set : { controlArtwork(), faceArtwork(), panelArtwork() })
        all.insert (all.end(), set.begin(), set.end());

    // A failed image is counted and skipped so the rest are still written; any failure makes the
    // exit code 1.
    int failures = 0;
    for (const auto& item : all)
    {
        const auto image = item.draw();
        // A multi-frame image holds its frames one above the other, so its height must split
        // evenly: a caption strip of 102 rows over 2 frames gives 51 rows per frame.
        if (image.getHeight() % item.numFrames != 0)
        {
            std::cerr << item.name << ": height " << image.getHeight() << " is not a multiple of " << item.numFrames << "\n";
            ++failures;
            continue;
        }

        const auto file = outDir.getChildFile (item.name + ".png");
        // juce::FileOutputStream appends to an existing file, so the old file is deleted first,
        // which replaces it rather than growing it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (image, out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            ++failures;
            continue;
        }

        std::cout << item.name << ".png " << image.getWidth() << " x " << image.getHeight() << ", "
                  << item.numFrames << (item.numFrames == 1 ? " frame\n" : " frames\n");
    }

    for (const auto& icon : iconArtwork())
    {
        const auto file = outDir.getChildFile (icon.name + ".ico");
        const auto data = icoFile (icon);
        if (! file.replaceWithData (data.getData(), data.getSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            ++failures;
            continue;
        }
        std::cout << icon.name << ".ico, " << icon.sizes.size() << " sizes\n";
    }

    return failures == 0 ? 0 : 1;
}
