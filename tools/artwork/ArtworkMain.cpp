// Draws every interface image and writes it as <name>.png into the folder given
// on the command line (resources/ of the source tree for the committed set),
// and the program icon as <name>.ico.
#include "Artwork.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tonvale_artwork <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File outDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    std::vector<ArtworkImage> all;
    for (auto&& set : { controlArtwork(), faceArtwork(), panelArtwork() })
        all.insert (all.end(), set.begin(), set.end());

    int failures = 0;
    for (const auto& item : all)
    {
        const auto image = item.draw();
        if (image.getHeight() % item.numFrames != 0)
        {
            std::cerr << item.name << ": height " << image.getHeight() << " is not a multiple of " << item.numFrames << "\n";
            ++failures;
            continue;
        }

        const auto file = outDir.getChildFile (item.name + ".png");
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
