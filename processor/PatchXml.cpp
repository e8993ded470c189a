// The morvelPatch XML: whole state, current program and preset file; and the
// host-state overrides that wrap it in JUCE's binary XML container.
#include "PluginProcessor.h"
#include "XmlTextChecks.h"

#include <cmath>
#include <limits>

namespace
{
bool isTag (const juce::XmlElement& e, const char* name)
{
    // Tags of other letter case are accepted (files edited by hand).
    return e.getTagName().equalsIgnoreCase (name);
}

// The attribute at a position, "" when there is none: the readers go by
// position, not by name.
juce::String attributeAt (const juce::XmlElement& e, int position)
{
    return position < e.getNumAttributes() ? e.getAttributeValue (position) : juce::String();
}

// An integer as atoi reads one (leading white space, a sign, digits up to the
// first other character, 0 without digits), saturating instead of overflowing.
long long readInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    long long value = 0;
    constexpr long long limit = std::numeric_limits<int>::max();
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = std::min (limit + 1, value * 10 + (long long) (p.getAndAdvance() - '0'));
    }
    return negative ? -value : value;
}

int roundHalfToEven (float v) noexcept
{
    if (std::fabs (v - std::trunc (v)) == 0.5f)
        return (int) (2.0f * std::round (v * 0.5f));
    return (int) std::round (v);
}

// The element inside JUCE's binary XML container (what copyXmlToBinary writes:
// a magic number, the text's length, the text), read as getXmlFromBinary
// reads it, but checked first: JUCE's parser steps over the terminator after
// a truncated UTF-8 sequence and reads past the text, and the text itself
// passes the checks on all outside XML (a state cut short or nested without
// bound is refused whole, never loaded in part).
std::unique_ptr<juce::XmlElement> xmlFromContainer (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return nullptr;
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return nullptr;

    const auto* text = static_cast<const char*> (data) + 8;
    const int numBytes = std::min (sizeInBytes - 8, length);
    if (! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return nullptr;
    return XmlTextChecks::parseOutsideText (juce::String::fromUTF8 (text, numBytes));
}

const juce::XmlElement* propertiesOf (const juce::XmlElement& root)
{
    for (auto* child : root.getChildIterator())
        if (isTag (*child, "Properties"))
            return child;
    return nullptr;
}
} // namespace

//==============================================================================
// Writers

void TonvaleQR5172AudioProcessor::writeValueElement (juce::XmlElement& parent, int program, int channel, int index) const
{
    const auto& info = *paramInfos.getUnchecked (index);
    // + 0.0f: a stored negative zero is written as zero, without a sign.
    const float v = sanitised (index, programs[program].values[channel][index].load()) + 0.0f;

    auto* value = parent.createNewChildElement ("Value");
    value->setAttribute ("property", info.name);
    value->setAttribute ("type", info.isBool() ? "boolean" : "number");

    juce::String text;
    if (info.isBool())
        text = v >= 0.5f ? "true" : "false"; // the same threshold as everywhere else
    else if (info.isChoice)
        text = juce::String (roundHalfToEven ((float) info.maxValue * v));
    else
        text = juce::String (v, 5);
    value->addTextElement (text);
}

void TonvaleQR5172AudioProcessor::writeChannelValues (juce::XmlElement& parent, int program, int channel) const
{
    for (int i = 0; i < paramInfos.size(); ++i)
        writeValueElement (parent, program, channel, i);
}

void TonvaleQR5172AudioProcessor::writeChannel (juce::XmlElement& parent, int program, int channel) const
{
    auto* c = parent.createNewChildElement ("Channel");
    c->setAttribute ("channel", channel);
    c->setAttribute ("presetPath", presetPathOf (program, channel));
    writeChannelValues (*c, program, channel);
}

juce::XmlElement* TonvaleQR5172AudioProcessor::addHeader (juce::XmlElement& root) const
{
    root.setAttribute ("version", ProjectSettings::patchVersion);
    root.createNewChildElement ("DeviceName")->addTextElement (ProjectSettings::pluginName);
    auto* properties = new juce::XmlElement ("Properties");
    properties->setAttribute ("deviceProductID", productIdentifier);
    properties->setAttribute ("deviceVersion", ProjectSettings::pluginVersion);
    properties->setAttribute ("presetVersion", ProjectSettings::presetVersion);
    return properties;
}

std::unique_ptr<juce::XmlElement> TonvaleQR5172AudioProcessor::createPatchXml (bool presetFile) const
{
    auto root = std::make_unique<juce::XmlElement> ("morvelPatch");
    auto* properties = addHeader (*root);

    if (presetFile)
    {
        const int p = currentProgram.load();
        writeChannelValues (*properties, p, programs[p].activeChannel.load());
    }
    else
    {
        properties->setAttribute ("activePreset", currentProgram.load());
        for (int p = 0; p < numPrograms; ++p)
        {
            auto* preset = properties->createNewChildElement ("Preset");
            preset->setAttribute ("preset", p);
            preset->setAttribute ("activeChannel", programs[p].activeChannel.load());
            for (int c = 0; c < ProgramSlot::numChannels; ++c)
                writeChannel (*preset, p, c);
        }
    }

    root->addChildElement (properties);
    return root;
}

std::unique_ptr<juce::XmlElement> TonvaleQR5172AudioProcessor::createCurrentProgramXml() const
{
    auto root = std::make_unique<juce::XmlElement> ("morvelPatch");
    auto* properties = addHeader (*root);
    const int p = currentProgram.load();
    properties->setAttribute ("activeChannel", programs[p].activeChannel.load());
    for (int c = 0; c < ProgramSlot::numChannels; ++c)
        writeChannel (*properties, p, c);
    root->addChildElement (properties);
    return root;
}

//==============================================================================
// Readers

int TonvaleQR5172AudioProcessor::findValueParameter (const juce::XmlElement& value) const
{
    const auto property = attributeAt (value, 0);
    for (int i = 0; i < paramInfos.size(); ++i)
        if (paramInfos.getUnchecked (i)->name == property)
            return i;
    return -1;
}

bool TonvaleQR5172AudioProcessor::readValue (const juce::XmlElement& value, int index, float& normalised) const
{
    const auto& info = *paramInfos.getUnchecked (index);
    const auto text = value.getAllSubText();

    if (info.isBool())
    {
        normalised = text.trim() == "true" ? 1.0f : 0.0f;
        return true;
    }

    const float v = info.normalise ((float) text.getDoubleValue());
    // Outside input: a value the models cannot take is refused, the rest
    // brought into the parameter's range.
    if (! std::isfinite (v))
        return false;
    normalised = juce::jlimit (0.0f, 1.0f, v);
    return true;
}

void TonvaleQR5172AudioProcessor::loadValuesIntoProgram (const juce::XmlElement* firstValue, int program, int channel)
{
    for (auto* e = firstValue; e != nullptr; e = e->getNextElement())
    {
        // JUCE keeps a text node's text as its first attribute; it names no Value.
        if (e->isTextElement())
            continue;
        const int index = findValueParameter (*e);
        float v = 0.0f;
        if (index >= 0 && readValue (*e, index, v))
            programs[program].values[channel][index] = v;
    }
}

void TonvaleQR5172AudioProcessor::applyValuesToParameters (const juce::XmlElement* firstValue)
{
    for (auto* e = firstValue; e != nullptr; e = e->getNextElement())
    {
        if (e->isTextElement())
            continue;
        const int index = findValueParameter (*e);
        float v = 0.0f;
        if (index >= 0 && readValue (*e, index, v))
            pushParameterValue (index, v);
    }
}

PatchLoadResult TonvaleQR5172AudioProcessor::loadPatchXml (const juce::XmlElement* xml, bool presetFile)
{
    return presetFile ? loadPresetXml (xml) : loadStateXml (xml);
}

PatchLoadResult TonvaleQR5172AudioProcessor::loadPresetXml (const juce::XmlElement* xml)
{
    if (xml == nullptr || ! isTag (*xml, "morvelPatch"))
        return invalidPatch;
    const auto* properties = propertiesOf (*xml);
    if (properties == nullptr)
        return invalidPatch;
    if (attributeAt (*properties, 0) != productIdentifier)
        return wrongProduct;

    runSuspendedSection ([this, properties] { applyValuesToParameters (properties->getFirstChildElement()); });

    return attributeAt (*properties, 2).getDoubleValue() > 1.0 ? newerVersion : loaded;
}

PatchLoadResult TonvaleQR5172AudioProcessor::loadStateXml (const juce::XmlElement* xml)
{
    // A foreign root or a patch without programs is not a state of ours: nothing
    // changes, and the caller learns so.
    if (xml == nullptr || ! isTag (*xml, "morvelPatch") || propertiesOf (*xml) == nullptr)
        return invalidPatch;

    // The table writes and the program selection that pushes them form one
    // section, so that a program change from another thread cannot come between.
    const juce::ScopedLock section (sectionLock);

    int matchProgram = 0, matchChannel = 0;
    for (auto* properties : xml->getChildIterator())
    {
        if (! isTag (*properties, "Properties"))
            continue;

        const auto activePreset = readInteger (attributeAt (*properties, 3));
        int p = 0;
        for (auto* preset : properties->getChildIterator())
        {
            if (preset->isTextElement())
                continue;
            if (p >= numPrograms)
                break;
            const auto channelNumber = readInteger (attributeAt (*preset, 1));
            programs[p].activeChannel = (channelNumber == 0 || channelNumber == 1) ? (int32_t) channelNumber : 0;

            int c = 0;
            for (auto* channel : preset->getChildIterator())
            {
                if (channel->isTextElement())
                    continue;
                if (c >= ProgramSlot::numChannels)
                    break;
                setPresetPath (p, c, attributeAt (*channel, 1));
                if (activePreset == p && channelNumber == c)
                {
                    matchProgram = p;
                    matchChannel = c;
                }
                loadValuesIntoProgram (channel->getFirstChildElement(), p, c);
                ++c;
            }
            ++p;
        }
    }

    currentProgram = matchProgram;
    programs[matchProgram].activeChannel = matchChannel;
    setCurrentProgram (matchProgram);
    return stateLoaded;
}

bool TonvaleQR5172AudioProcessor::loadCurrentProgramXml (const juce::XmlElement& xml)
{
    if (! isTag (xml, "morvelPatch"))
        return false;

    const juce::ScopedLock section (sectionLock);
    const int p = currentProgram.load();
    int c = 0;
    for (auto* properties : xml.getChildIterator())
    {
        if (! isTag (*properties, "Properties"))
            continue;

        const auto channelNumber = readInteger (attributeAt (*properties, 3));
        programs[p].activeChannel = (channelNumber == 0 || channelNumber == 1) ? (int32_t) channelNumber : 0;
        for (auto* channel : properties->getChildIterator())
        {
            if (channel->isTextElement())
                continue;
            if (c >= ProgramSlot::numChannels)
                break;
            setPresetPath (p, c, attributeAt (*channel, 1));
            loadValuesIntoProgram (channel->getFirstChildElement(), p, c);
            ++c;
        }
    }

    setCurrentProgram (p);
    return true;
}

bool TonvaleQR5172AudioProcessor::isPresetModified (const juce::XmlElement* xml) const
{
    if (xml == nullptr || ! isTag (*xml, "morvelPatch"))
        return false;

    const int p = currentProgram.load();
    const int ch = programs[p].activeChannel.load();
    for (auto* properties : xml->getChildIterator())
    {
        if (! isTag (*properties, "Properties"))
            continue;
        for (auto* value : properties->getChildIterator())
        {
            if (value->isTextElement())
                continue;
            const int index = findValueParameter (*value);
            if (index < 0)
                continue;
            const auto& info = *paramInfos.getUnchecked (index);
            const float stored = programs[p].values[ch][index].load();
            const auto text = value->getAllSubText();

            if (info.maxValue > 0)
            {
                // Read as the load reads it: a value the load refuses changes
                // nothing, one out of range is compared as the load clamps it.
                const float file = (float) text.getDoubleValue() / (float) info.maxValue;
                if (! std::isfinite (file))
                    continue;
                if (std::fabs (stored - juce::jlimit (0.0f, 1.0f, file)) >= 1e-5f)
                    return true;
            }
            else
            {
                // A stored switch counts as on from 0.5, as the writer decides.
                const float file = text.trim() == "true" ? 1.0f : 0.0f;
                const float s = stored >= 0.5f ? 1.0f : 0.0f;
                if (s != file)
                    return true;
            }
        }
    }
    return false;
}

//==============================================================================
// Host state

void TonvaleQR5172AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*createPatchXml (false), destData);
}

void TonvaleQR5172AudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*createCurrentProgramXml(), destData);
}

void TonvaleQR5172AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

void TonvaleQR5172AudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    restoreCurrentProgramState (data, sizeInBytes);
}

PatchLoadResult TonvaleQR5172AudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    const auto xml = xmlFromContainer (data, sizeInBytes);
    return xml != nullptr ? loadPatchXml (xml.get(), false) : invalidPatch;
}

PatchLoadResult TonvaleQR5172AudioProcessor::restoreCurrentProgramState (const void* data, int sizeInBytes)
{
    const auto xml = xmlFromContainer (data, sizeInBytes);
    return xml != nullptr && loadCurrentProgramXml (*xml) ? stateLoaded : invalidPatch;
}
