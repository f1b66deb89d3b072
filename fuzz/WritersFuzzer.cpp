// Both arrangement writers on a fuzzed source file. The first input byte picks the style (any
// value, as a saved state may carry it), the second the enabled sections (one bit each), the
// rest is the source. Every file written must be whole: JUCE reads it back, and each track
// parses to its last byte and ends with its end-of-track event.

#include "FuzzSupport.h"

#include "engine/ArrangementEngine.h"

#include <cstring>

namespace
{
using fuzz::ScratchFolder;

// Reads numBytes bytes, most significant first; for example 00 00 00 06 gives 6. More than 4 bytes
// would shift earlier bytes out of the 32-bit result.
uint32_t bigEndian (const uint8_t* bytes, int numBytes)
{
    uint32_t value = 0;

    for (int i = 0; i < numBytes; ++i)
        value = (value << 8) | bytes[i];

    return value;
}

// Walks the events as JUCE's reader does; a reader that stops early would drop the rest silently.
void checkWholeTrack (const uint8_t* data, int size, const juce::String& where)
{
    // Holds the last channel status byte so that running-status events, which omit their status
    // byte, are read as JUCE would read them.
    juce::uint8 lastStatusByte = 0;
    bool ended = false;

    while (size > 0)
    {
        // Checked at the top of the next iteration, so any byte left after an end-of-track event
        // is reported.
        if (ended)
            ScratchFolder::fail (where + ": bytes after the end-of-track event");

        const auto delta = juce::MidiMessage::readVariableLengthValue (data, size);

        if (! delta.isValid())
            ScratchFolder::fail (where + ": a delta time no reader can read");

        data += delta.bytesUsed;
        size -= delta.bytesUsed;

        // A delta time must always be followed by an event.
        if (size <= 0)
            ScratchFolder::fail (where + ": the track ends after a delta time");

        int messageSize = 0;
        const juce::MidiMessage message (data, size, messageSize, lastStatusByte, 0.0);

        if (messageSize <= 0)
            ScratchFolder::fail (where + ": an unreadable event");

        data += messageSize;
        size -= messageSize;
        ended = message.isEndOfTrackMetaEvent();

        // Only channel messages set running status; system, sysex and meta events, whose status
        // high nibble is 0xf, leave it unchanged.
        if ((message.getRawData()[0] & 0xf0) != 0xf0)
            lastStatusByte = message.getRawData()[0];
    }

    // Also reached by an empty track, which has no events at all.
    if (! ended)
        ScratchFolder::fail (where + ": no end-of-track event at the end");
}

void checkWholeFile (const juce::File& file)
{
    juce::MemoryBlock block;

    if (! file.loadFileAsData (block))
        ScratchFolder::fail ("cannot read back " + file.getFullPathName());

    juce::MemoryInputStream stream (block, false);
    juce::MidiFile readBack;

    // JUCE's own reader runs first; the byte walk below then catches what it may accept while
    // skipping data.
    if (! readBack.readFrom (stream, false))
        ScratchFolder::fail ("JUCE does not read back " + file.getFileName());

    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    const auto size = block.getSize();

    // The header chunk must be at least the 14 bytes of "MThd", its length and its three 2-byte
    // fields, and its length field must be exactly 6.
    if (size < 14 || std::memcmp (bytes, "MThd", 4) != 0 || bigEndian (bytes + 4, 4) != 6)
        ScratchFolder::fail (file.getFileName() + ": no standard header");

    // The track count at offsets 10 and 11 decides how many "MTrk" chunks must follow the header.
    const auto numTracks = bigEndian (bytes + 10, 2);
    size_t position = 14;

    for (uint32_t track = 0; track < numTracks; ++track)
    {
        const auto where = file.getFileName() + " track " + juce::String (track);

        // Each chunk starts with 8 bytes, "MTrk" and a 4-byte big-endian length.
        if (size - position < 8 || std::memcmp (bytes + position, "MTrk", 4) != 0)
            ScratchFolder::fail (where + ": missing");

        const auto chunkSize = bigEndian (bytes + position + 4, 4);
        position += 8;

        if (chunkSize > size - position)
            ScratchFolder::fail (where + ": longer than the file");

        checkWholeTrack (bytes + position, (int) chunkSize, where);
        position += chunkSize;
    }

    // The tracks must cover the file exactly; trailing bytes would go unread.
    if (position != size)
        ScratchFolder::fail (file.getFileName() + ": bytes after the last track");
}

SectionSwitches sectionsFrom (uint8_t bits)
{
    SectionSwitches sections;

    // Bit n enables section n; bits at or above OrchestraSection::count are ignored, so 0x15
    // enables sections 0, 2 and 4.
    for (int section = 0; section < OrchestraSection::count; ++section)
        sections[section] = (bits >> section) & 1;

    return sections;
}

void checkWriterResult (bool written, const juce::String& error, const char* writer)
{
    // Each writer must report failure exactly when it sets an error message, and success only with
    // an empty one.
    if (written != error.isEmpty())
        ScratchFolder::fail (juce::String (writer) + ": result and error message disagree: " + error);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Returning -1 tells libFuzzer to keep the input out of the corpus; fewer than two bytes leave
    // no room for the style and section bytes.
    if (size < 2)
        return -1;

    // Read as a signed byte, so values from 0x80 up give negative styles; for example 0xff becomes
    // -1.
    const auto style = (int) (int8_t) data[0];
    const auto sections = sectionsFrom (data[1]);

    // The scratch paths are worked out once and reused for every input.
    static const auto source = fuzz::scratch().file ("source.mid");
    static const auto sectionFolder = fuzz::scratch().file ("sections");
    static const auto fullFile = fuzz::scratch().file ("full.mid");

    fuzz::writeBytes (source, data + 2, size - 2);
    // Outputs of the previous input are removed so that only files written for this input are
    // checked.
    sectionFolder.deleteRecursively();
    fullFile.deleteFile();

    const ArrangementEngine engine;
    juce::String error;

    const auto sectionsWritten = engine.writeSectionFiles (source, sectionFolder, style, sections, error);
    checkWriterResult (sectionsWritten, error, "writeSectionFiles");

    if (sectionsWritten)
        for (const auto& file : sectionFolder.findChildFiles (juce::File::findFiles, false, "*"))
            checkWholeFile (file);

    // Cleared so that the second writer's result is judged by its own message alone.
    error.clear();
    const auto fullWritten = engine.writeFullArrangement (source, fullFile, style, sections, error);
    checkWriterResult (fullWritten, error, "writeFullArrangement");

    if (fullWritten)
        checkWholeFile (fullFile);

    return 0;
}
