#include "ValueTreeDataCheck.h"

// JUCE's ValueTree reader trusts the counts inside the data: seven corrupt bytes that claim two
// billion properties keep it busy for minutes. This walk follows the reader's steps over JUCE's
// stream form and refuses data whose counts or sizes do not fit the bytes that remain, and data
// cut short anywhere, of which the reader would make a partial tree.
namespace
{
constexpr int maxDepth = 32;
constexpr int arrayMarker = 7;

// A count or size as the reader reads it; false when the data ends inside it, when it is
// corrupt, or when it exceeds the bytes that remain.
bool readCount (juce::InputStream& in, int& count)
{
    if (in.isExhausted())
        return false;

    const auto numBytes = in.readByte() & 0x7f;

    if (numBytes > 4 || numBytes > in.getNumBytesRemaining())
        return false;

    in.setPosition (in.getPosition() - 1);
    count = in.readCompressedInt();
    return count >= 0 && count <= in.getNumBytesRemaining();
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

// The length of the zero-terminated string at the reading position, or -1 when the data ends first.
int skipString (juce::InputStream& in)
{
    for (int length = 0; ! in.isExhausted(); ++length)
        if (in.readByte() == 0)
            return length;

    return -1;
}

bool isWellFormedVar (juce::InputStream& in, int depth)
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

bool isWellFormedTree (juce::InputStream& in, int depth)
{
    const auto typeLength = skipString (in);

    if (typeLength <= 0 || depth > maxDepth)
        return typeLength == 0; // the reader stops at an empty type

    int numProperties = 0;

    if (! readCount (in, numProperties))
        return false;

    for (int i = 0; i < numProperties; ++i)
    {
        const auto nameLength = skipString (in);

        // The reader passes over a nameless property without reading its value.
        if (nameLength < 0 || (nameLength > 0 && ! isWellFormedVar (in, depth)))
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
    juce::MemoryInputStream in (data, size, false);
    return isWellFormedTree (in, 0);
}
