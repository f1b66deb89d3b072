/*
 * Drives the built plug-in through JUCE's VST3 host the way a host application would: scanning,
 * instantiating, saving and restoring state, and passing MIDI blocks. State tests build the
 * processor's ValueTree bytes by hand and wrap them in the host's XML envelope. They unwrap saved
 * host state through the IComponent child, the wrapper's VST2-compatible header and its
 * private-data trailer, so they compare exactly the bytes the processor wrote. MIDI tests compare
 * events before and after processBlock: exactly for notes, and as a sorted set of messages once
 * controllers are included.
 */
#include "HostTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace host_test;

namespace
{
// The processor's own state bytes, as the plug-in's getStateInformation writes them.
juce::MemoryBlock processorState (const juce::String& loadedMidi, int style, const std::vector<bool>& sections)
{
    // The tree type and property names have to match what the plug-in saves, because the tests
    // compare these bytes byte for byte; sections are named section0, section1 and so on, in index
    // order.
    juce::ValueTree tree ("VelmarisAudioState");
    tree.setProperty ("loadedMidi", loadedMidi, nullptr);
    tree.setProperty ("style", style, nullptr);

    for (size_t i = 0; i < sections.size(); ++i)
        tree.setProperty ("section" + juce::String ((int) i), (bool) sections[i], nullptr);

    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// JUCE's VST3 host keeps the component's state base64-encoded under "IComponent".
juce::MemoryBlock hostEnvelopeAround (const juce::MemoryBlock& componentState)
{
    // Mirrors the XML a JUCE host keeps, so that restoring it through setStateInformation takes
    // the same path as a state the host saved itself.
    juce::XmlElement envelope ("VST3PluginState");
    envelope.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (envelope, block);
    return block;
}

// Inverse of hostEnvelopeAround. It returns an empty block when the bytes are not JUCE's binary
// XML or have no IComponent child, so the callers' size checks catch that case.
juce::MemoryBlock componentStateIn (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock block;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (xml != nullptr)
        if (const auto* component = xml->getChildByName ("IComponent"))
            block.fromBase64Encoding (component->getAllSubText());

    return block;
}

// Reads four bytes at offset as a big-endian value; the caller must make sure offset + 4 lies
// within the block.
juce::uint32 bigEndianAt (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (block.getData()) + offset);
}

// The plug-in's component state: the wrapper's VST2-compatible header ("VstW", then an .fxb
// bank of 160 bytes), the processor's own bytes, and the wrapper's private data at the end
// (eight zero bytes, the data, its size as eight little-endian bytes, "JUCEPrivateData").
constexpr size_t vstwHeaderSize = 16;
constexpr size_t bankHeaderSize = 160;
// The processor's bytes start at 176: 16 bytes of VstW header, then the 160-byte bank header.
constexpr size_t processorBytesOffset = vstwHeaderSize + bankHeaderSize;
const juce::String privateDataMagic ("JUCEPrivateData");

juce::MemoryBlock processorBytesIn (const juce::MemoryBlock& componentState)
{
    // Works backwards from the end. The trailer is the magic string, preceded by the private
    // data's 8-byte size, the data itself and 8 leading bytes, and the processor's bytes are
    // whatever lies between the 176-byte header and that trailer.
    const auto magicSize = (size_t) privateDataMagic.length();
    const auto* bytes = static_cast<const char*> (componentState.getData());
    const auto total = componentState.getSize();

    // The minimum is the header plus both 8-byte fields and the magic, which is an empty private
    // section. Anything shorter, or not ending in the magic, fails the test and yields an empty
    // block.
    if (total < processorBytesOffset + 16 + magicSize
        || juce::String (bytes + total - magicSize, magicSize) != privateDataMagic)
    {
        ADD_FAILURE() << "no private data section at the end of the component state";
        return {};
    }

    // Example: with 10 bytes of private data and the 15-character magic, the trailer is 8 + 10 + 8
    // + 15 = 41 bytes, so a 300-byte state holds 300 - 176 - 41 = 83 processor bytes.
    const auto privateSize = (size_t) juce::ByteOrder::littleEndianInt64 (bytes + total - magicSize - 8);
    const auto suffixSize = 8 + privateSize + 8 + magicSize;

    // A size field claiming more than the state holds would make the subtraction below wrap
    // around, so it is rejected first.
    if (total < processorBytesOffset + suffixSize)
    {
        ADD_FAILURE() << "private data larger than the component state";
        return {};
    }

    return { bytes + processorBytesOffset, total - processorBytesOffset - suffixSize };
}

// The instance's saved state is the host's envelope, not the processor's bytes; componentStateIn
// and processorBytesIn peel it.
juce::MemoryBlock saveThroughHost (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

void restoreThroughHost (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
{
    instance.setStateInformation (block.getData(), (int) block.getSize());
}

TEST (HostedPlugin, AScanFindsOneMidiEffectWithTheProjectsIdentity)
{
    const auto found = scanBundle();
    // The scan has to report exactly one plug-in in the bundle; the fields below are what a host
    // lists for it.
    ASSERT_EQ (found.size(), 1);
    const auto& description = *found.getFirst();

    EXPECT_EQ (text (description.name), "VelmarisAudio Ensemblifier");
    EXPECT_EQ (text (description.manufacturerName), "VelmarisAudio");
    EXPECT_EQ (text (description.version), "1.3.0");
    EXPECT_EQ (text (description.category), "Fx");
    EXPECT_EQ (text (description.pluginFormatName), "VST3");
    // A MIDI effect: not an instrument, with no audio channels in either direction.
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 0);
}

TEST (HostedPlugin, AnInstanceHasMidiInAndOutNoAudioBusesAndOneProgram)
{
    const auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (text (instance->getName()), "VelmarisAudio Ensemblifier");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());
    EXPECT_EQ (instance->getBusCount (true), 0);
    EXPECT_EQ (instance->getBusCount (false), 0);
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 0);
    // The processor has one program; JUCE's VST3 wrapper publishes a program list only for
    // more than one, so a host sees none.
    EXPECT_LE (instance->getNumPrograms(), 1);
    EXPECT_TRUE (instance->hasEditor());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);

    // The name is read with room for 100 characters, so it is not shortened.
    const auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr) << "the VST3 wrapper adds its own bypass parameter";
    EXPECT_EQ (text (bypass->getName (100)), "Bypass");
}

TEST (HostedPlugin, ANewInstanceSavesTheDefaultStateInsideTheWrappersEnvelope)
{
    const auto instance = instantiate();
    ASSERT_NE (instance, nullptr);

    // Unwraps the host envelope; the size check guards the fixed-offset reads below.
    const auto component = componentStateIn (saveThroughHost (*instance));
    ASSERT_GE (component.getSize(), processorBytesOffset);

    // The VstW header is the magic followed by three big-endian words, expected to be 8, 1 and 0,
    // the last of these being the bypass state.
    EXPECT_EQ (bigEndianAt (component, 0), juce::ByteOrder::bigEndianInt ("VstW"));
    EXPECT_EQ (bigEndianAt (component, 4), 8u);
    EXPECT_EQ (bigEndianAt (component, 8), 1u);
    EXPECT_EQ (bigEndianAt (component, 12), 0u) << "not bypassed";

    const auto expected = processorState ("", 0, { true, true, true, true, true, true });
    // size covers everything after the 176-byte header: the processor's bytes plus the
    // private-data trailer.
    const auto size = (juce::uint32) (component.getSize() - processorBytesOffset);
    EXPECT_EQ (bigEndianAt (component, 16), juce::ByteOrder::bigEndianInt ("CcnK"));
    // The bank runs from offset 16 to the end, 160 + size bytes; the count at offset 20 leaves out
    // the 8 bytes of magic and count.
    EXPECT_EQ (bigEndianAt (component, 20), bankHeaderSize - 8 + size);
    EXPECT_EQ (bigEndianAt (component, 24), juce::ByteOrder::bigEndianInt ("FBCh"));
    EXPECT_EQ (bigEndianAt (component, 28), 2u);
    EXPECT_EQ (bigEndianAt (component, 32), juce::ByteOrder::bigEndianInt ("Vel1"));
    EXPECT_EQ (bigEndianAt (component, 36), 0x010300u);
    // Offset 172 is the bank header's last word, 16 + 160 - 4, and holds the byte count of what
    // follows the header.
    EXPECT_EQ (bigEndianAt (component, 172), size);

    // A new instance is expected to write an empty file path, style 0 and all six sections
    // switched on.
    EXPECT_EQ (processorBytesIn (component), expected);
}

TEST (HostedPlugin, AStateSavedByTheHostRestoresIntoASecondInstance)
{
    ScratchFolder scratch;
    // A real one-note MIDI file is written, so the state names a path that exists on disk.
    const auto sketch = scratch.files().getChildFile ("sketch.mid");
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (480);
        midi.addTrack (track);
        juce::FileOutputStream out (sketch);
        ASSERT_TRUE (out.openedOk());
        midi.writeTo (out);
    }

    // Every field differs from the defaults, so any field lost in the round trip shows up as a
    // byte difference.
    const auto chosen = processorState (sketch.getFullPathName(), 4, { true, false, true, false, true, true });

    const auto first = instantiate();
    ASSERT_NE (first, nullptr);
    // First trip: the hand-made bytes go in through the envelope, and the state saved again must
    // hold them unchanged.
    restoreThroughHost (*first, hostEnvelopeAround (chosen));
    const auto savedByHost = saveThroughHost (*first);
    EXPECT_EQ (processorBytesIn (componentStateIn (savedByHost)), chosen);

    const auto second = instantiate();
    ASSERT_NE (second, nullptr);
    // Second trip: the host's own saved bytes, header and trailer included, go into a fresh
    // instance, as when a host reopens a project.
    restoreThroughHost (*second, savedByHost);

    EXPECT_EQ (processorBytesIn (componentStateIn (saveThroughHost (*second))), chosen)
        << "file, style and section switches survive the trip through the host";
}

TEST (HostedPlugin, InstancesThatAreNeverPreparedWriteNoFile)
{
    // The check at the end expects the scratch area's temporary entries to stay empty after
    // instances are created and saved but never prepared.
    ScratchFolder scratch;

    {
        const auto found = scanBundle();
        ASSERT_EQ (found.size(), 1);

        // Each instance is destroyed at the end of its iteration, so construction, saving and
        // destruction all run without prepareToPlay.
        for (int i = 0; i < 3; ++i)
        {
            const auto instance = instantiate();
            ASSERT_NE (instance, nullptr);
            saveThroughHost (*instance);
        }
    }

    EXPECT_TRUE (scratch.tempEntries().isEmpty()) << text (scratch.tempEntries().joinIntoString (", "));
}

// One instance's sample rate and the block sizes it is fed in order, including empty and
// one-sample blocks.
struct BlockShape
{
    double sampleRate;
    std::vector<int> blockSizes;
};

// Events at the start, the middle and the end of a block. Notes and polyphonic pressure travel
// as VST3 events and keep order and offsets. Controllers, pitch bend, channel pressure and
// program changes travel between JUCE's VST3 host and wrapper as MIDI-controller parameter
// changes, which arrive complete but at the block's start, grouped by kind.
juce::MidiBuffer incomingMidiFor (int numSamples, bool withControllers)
{
    // last is the final sample of the block, or 0 for an empty block, so every event lies inside
    // the block. For 512 samples the events sit at 0, 255 and 511.
    const auto last = juce::jmax (0, numSamples - 1);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 1), last / 2);
    midi.addEvent (juce::MidiMessage::aftertouchChange (3, 64, 50), last / 2);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 0), last);
    midi.addEvent (juce::MidiMessage::noteOff (16, 127, (juce::uint8) 0), last);

    if (withControllers)
    {
        midi.addEvent (juce::MidiMessage::programChange (6, 12), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90), last / 2);
        midi.addEvent (juce::MidiMessage::pitchWheel (4, 9000), last);
        midi.addEvent (juce::MidiMessage::channelPressureChange (5, 33), last);
    }

    return midi;
}

// Each event becomes a zero-padded position followed by its hex bytes, so the comparison catches
// both moved offsets and changed order.
std::vector<std::string> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<std::string> events;

    for (const auto metadata : midi)
        events.push_back (juce::String (metadata.samplePosition).paddedLeft ('0', 5).toStdString() + ": "
                          + juce::String::toHexString (metadata.data, metadata.numBytes).toStdString());

    return events;
}

// Positions are dropped and the messages sorted, because controller-type messages come back at the
// block's start, grouped by kind; only the set of messages has to match.
std::vector<std::string> sortedMessagesOf (const juce::MidiBuffer& midi)
{
    std::vector<std::string> messages;

    for (const auto metadata : midi)
        messages.push_back (juce::String::toHexString (metadata.data, metadata.numBytes).toStdString());

    std::sort (messages.begin(), messages.end());
    return messages;
}

TEST (HostedPlugin, MidiPassesThroughUnchangedWhileNothingPlays)
{
    const BlockShape shapes[] {
        { 44100.0, { 512, 0, 1, 64, 512, 0 } },
        { 48000.0, { 1, 4096, 0, 333, 2048 } },
        { 96000.0, { 0, 128, 4096, 1, 7 } },
    };

    for (const auto& shape : shapes)
    {
        // Prepared for 4096 samples, the largest block in the table, and then given smaller and
        // empty blocks as well.
        const auto instance = instantiate (shape.sampleRate, 4096);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (shape.sampleRate, 4096);

        for (const auto numSamples : shape.blockSizes)
        {
            // No audio channels, matching the plug-in's zero buses.
            juce::AudioBuffer<float> audio (0, numSamples);

            auto notes = incomingMidiFor (numSamples, false);
            const auto expectedNotes = eventsOf (notes);
            instance->processBlock (audio, notes);
            // While nothing plays, the notes have to come back exactly: the same positions in the
            // same order.
            EXPECT_EQ (eventsOf (notes), expectedNotes) << shape.sampleRate << " Hz, block of " << numSamples;

            auto everything = incomingMidiFor (numSamples, true);
            const auto expectedEverything = sortedMessagesOf (everything);
            instance->processBlock (audio, everything);
            EXPECT_EQ (sortedMessagesOf (everything), expectedEverything)
                << shape.sampleRate << " Hz, block of " << numSamples;
        }

        instance->releaseResources();
    }
}
} // namespace
