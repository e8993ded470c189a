// Host states that nest without bound or were cut short, handed to the built
// VST3 module through JUCE's own hosting: the host process survives and the
// module keeps the state it had.
#ifdef TONVALE_VST3_PATH

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include "XmlContainer.h"

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadModule()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, juce::File (TONVALE_VST3_PATH).getFullPathName());
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 44100.0, 512, error);
    if (instance != nullptr)
    {
        instance->setPlayConfigDetails (2, 2, 44100.0, 512);
        instance->prepareToPlay (44100.0, 512);
    }
    return instance;
}

// The host sets a value and plays a block, so that changes the module makes
// come back to the host.
void hostSets (juce::AudioPluginInstance& p, int index, float value)
{
    p.getParameters()[index]->setValueNotifyingHost (value);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

// The module's own state inside the host's state of the instance (JUCE's host
// keeps it as base64 text), and the host's state with it replaced.
juce::MemoryBlock moduleState (juce::AudioPluginInstance& p)
{
    juce::MemoryBlock hostState, component;
    p.getStateInformation (hostState);
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (head != nullptr && head->getChildByName ("IComponent") != nullptr)
        (void) component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
    return component;
}

juce::MemoryBlock hostStateWith (juce::AudioPluginInstance& p, const juce::MemoryBlock& component)
{
    juce::MemoryBlock hostState;
    p.getStateInformation (hostState);
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* element = head->getChildByName ("IComponent");
    element->deleteAllTextElements();
    element->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}

juce::String deepState (int depth)
{
    juce::MemoryOutputStream open, close;
    for (int i = 5; i < depth; ++i)
    {
        open << "<x>";
        close << "</x>";
    }
    return "<morvelPatch version=\"1.0\"><Properties deviceProductID=\"example.morvel.TonvaleQR5172\" deviceVersion=\"1.1.0\" "
           "presetVersion=\"1.0\" activePreset=\"3\"><Preset preset=\"0\" activeChannel=\"0\"><Channel channel=\"0\" "
           "presetPath=\"Deep.qlpt\"><Value property=\"mix\" type=\"number\">"
           + open.toString() + "0.90000" + close.toString() + "</Value></Channel></Preset></Properties></morvelPatch>";
}

// An instance whose state differs from what a load of anything else gives.
std::unique_ptr<juce::AudioPluginInstance> loadModuleWithChanges()
{
    auto p = loadModule();
    if (p != nullptr)
    {
        hostSets (*p, 4, 0.75f);            // depth in program 0
        hostSets (*p, 10, 5.0f / 11.0f);    // program 5
        hostSets (*p, 5, 0.125f);           // mix in program 5
    }
    return p;
}
} // namespace

TEST (Vst3ModuleOutsideState, DeepStatesChangeNothing)
{
    auto p = loadModuleWithChanges();
    ASSERT_NE (p, nullptr);
    const auto before = moduleState (*p);
    ASSERT_GT (before.getSize(), 0u);
    ASSERT_EQ (p->getCurrentProgram(), 5);

    for (int depth : { 33, 5000, 100000 })
    {
        const auto hostState = hostStateWith (*p, xmlContainerAround (deepState (depth)));
        p->setStateInformation (hostState.getData(), (int) hostState.getSize());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (moduleState (*p), before) << depth;
        EXPECT_EQ (p->getCurrentProgram(), 5) << depth;
    }

    // The same state, shallow, loads: the replacement above reaches the module.
    const auto shallow = hostStateWith (*p, xmlContainerAround (deepState (10)));
    p->setStateInformation (shallow.getData(), (int) shallow.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NE (moduleState (*p), before);
    EXPECT_EQ (p->getCurrentProgram(), 0); // its activePreset names no program it holds
    EXPECT_NEAR (p->getParameters()[5]->getValue(), 0.9f, 1e-5f);
}

TEST (Vst3ModuleOutsideState, StateCutInsideAnyClosingTagChangesNothing)
{
    juce::String text;
    {
        auto source = loadModule();
        ASSERT_NE (source, nullptr);
        hostSets (*source, 10, 8.0f / 11.0f);
        hostSets (*source, 2, 0.9f);
        const auto saved = moduleState (*source);
        // The container's text alone: the VST3 client may append data of its own.
        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (saved.getData(), 4));
        text = juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, length);
    }
    ASSERT_TRUE (text.endsWith ("</morvelPatch>"));

    auto p = loadModuleWithChanges();
    ASSERT_NE (p, nullptr);
    const auto before = moduleState (*p);

    int numCuts = 0;
    for (int at = text.indexOf ("</"); at >= 0; at = text.indexOf (at + 2, "</"), ++numCuts)
    {
        // JUCE's parser takes a "</" without its ">" for the end of every element.
        const auto hostState = hostStateWith (*p, xmlContainerAround (text.substring (0, text.indexOf (at, ">"))));
        p->setStateInformation (hostState.getData(), (int) hostState.getSize());
        ASSERT_EQ (moduleState (*p), before) << "cut at " << at;
        ASSERT_EQ (p->getCurrentProgram(), 5) << "cut at " << at;
    }
    EXPECT_GT (numCuts, 200);

    const auto whole = hostStateWith (*p, xmlContainerAround (text));
    p->setStateInformation (whole.getData(), (int) whole.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (p->getCurrentProgram(), 8);
}

#endif
