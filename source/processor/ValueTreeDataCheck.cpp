#include "ValueTreeDataCheck.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>

// JUCE's ValueTree reader trusts the data: seven corrupt bytes that claim two billion properties
// keep it busy for minutes, it builds strings from the stored bytes without asking whether they
// are UTF-8 (JUCE's string and file code then loop for ever or read past their buffers), and a
// repeated property name makes it compare the two values, with a null pointer for empty binary
// ones. This walk follows the reader's steps over JUCE's stream form and refuses all of that, and
// data cut short anywhere, of which the reader would make a partial tree.
namespace
{
constexpr int maxDepth = 32;
constexpr int stringMarker = 5;
constexpr int arrayMarker = 7;

// Well-formed UTF-8 only: no overlong form, no surrogate, nothing past U+10FFFF, no sequence cut
// short. Zero bytes count as characters here; the callers decide where the text ends.
bool isStrictUtf8 (const juce::uint8* text, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const auto lead = text[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        const size_t length = (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : (lead & 0xf8) == 0xf0 ? 4 : 0;

        if (length == 0 || size - i < length)
            return false;

        auto codePoint = (juce::uint32) (lead & (0x7f >> length));

        for (size_t k = 1; k < length; ++k)
        {
            const auto next = text[i + k];

            if ((next & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (juce::uint32) (next & 0x3f);
        }

        const juce::uint32 smallestForLength[] = { 0, 0, 0x80, 0x800, 0x10000 };

        if (codePoint < smallestForLength[length] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += length;
    }

    return true;
}

const juce::uint8* readingPosition (juce::MemoryInputStream& in)
{
    return static_cast<const juce::uint8*> (in.getData()) + in.getPosition();
}

// A count or size as JUCE's writeCompressedInt stores it: a byte whose low seven bits give the
// number of little-endian bytes that follow and whose top bit makes the value negative. Decoded
// here rather than by JUCE, whose decoder negates INT_MIN. False when the data ends inside it,
// when it is corrupt or negative, or when it exceeds the bytes that remain.
bool readCount (juce::MemoryInputStream& in, int& count)
{
    if (in.isExhausted())
        return false;

    const auto sizeByte = (juce::uint8) in.readByte();
    const auto numBytes = sizeByte & 0x7f;

    if (numBytes > 4 || numBytes > in.getNumBytesRemaining())
        return false;

    juce::uint32 value = 0;

    for (int i = 0; i < numBytes; ++i)
        value |= (juce::uint32) (juce::uint8) in.readByte() << (8 * i);

    const auto isNegative = (sizeByte & 0x80) != 0 && value != 0;

    if (isNegative || value > (juce::uint32) std::numeric_limits<int>::max() || value > in.getNumBytesRemaining())
        return false;

    count = (int) value;
    return true;
}

// The bytes the reader takes after each marker, where that does not depend on the data.
int fixedPayloadSize (int marker)
{
    switch (marker)
    {
        case 1: return 4;                   // int
        case 2: case 3: case 9: return 0;   // true, false, undefined
        case 4: case 6: return 8;           // double, int64
        default: return -1;                 // string, binary, array, unknown: sized by the data
    }
}

// The zero-terminated string at the reading position, moved past; false when the data ends
// first or when the text is no UTF-8.
bool readString (juce::MemoryInputStream& in, std::string_view& text)
{
    const auto* start = readingPosition (in);
    const auto remaining = (size_t) in.getNumBytesRemaining();

    if (remaining == 0)
        return false;

    const auto* terminator = static_cast<const juce::uint8*> (std::memchr (start, 0, remaining));

    if (terminator == nullptr)
        return false;

    const auto length = (size_t) (terminator - start);
    text = { reinterpret_cast<const char*> (start), length };
    in.skipNextBytes ((juce::int64) length + 1);
    return isStrictUtf8 (start, length);
}

bool isWellFormedVar (juce::MemoryInputStream& in, int depth)
{
    int numBytes = 0;

    if (! readCount (in, numBytes))
        return false;

    if (numBytes == 0)
        return true;

    if (depth > maxDepth)
        return false;

    const auto end = in.getPosition() + numBytes;
    const auto marker = (int) in.readByte();
    const auto fixedSize = fixedPayloadSize (marker);

    if (fixedSize >= 0)
        return fixedSize == numBytes - 1 && in.setPosition (end);

    // The reader keeps every byte of a string's payload, its terminating zero included.
    if (marker == stringMarker)
        return isStrictUtf8 (readingPosition (in), (size_t) numBytes - 1) && in.setPosition (end);

    if (marker != arrayMarker)
        return in.setPosition (end);

    int numElements = 0;

    if (! readCount (in, numElements))
        return false;

    for (int i = 0; i < numElements; ++i)
        if (! isWellFormedVar (in, depth + 1))
            return false;

    return in.getPosition() == end;
}

bool isWellFormedTree (juce::MemoryInputStream& in, int depth)
{
    std::string_view type;

    // An empty type ends the reader's tree early; JUCE never writes one.
    if (! readString (in, type) || type.empty() || depth > maxDepth)
        return false;

    int numProperties = 0;

    if (! readCount (in, numProperties))
        return false;

    std::unordered_set<std::string_view> names;

    for (int i = 0; i < numProperties; ++i)
    {
        std::string_view name;

        if (! readString (in, name))
            return false;

        // The reader passes over a nameless property without reading its value.
        if (name.empty())
            continue;

        if (! names.insert (name).second || ! isWellFormedVar (in, depth))
            return false;
    }

    int numChildren = 0;

    if (! readCount (in, numChildren))
        return false;

    for (int i = 0; i < numChildren; ++i)
        if (! isWellFormedTree (in, depth + 1))
            return false;

    return true;
}
} // namespace

bool isWellFormedValueTreeData (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;

    juce::MemoryInputStream in (data, size, false);
    return isWellFormedTree (in, 0);
}
