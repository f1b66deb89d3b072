/*
 * Turns values read from a saved state into what the processor uses. Numbers are clamped to the
 * int range before any cast, and texts are parsed locally with the same clamp, so JUCE's var
 * conversions never see an out-of-range value.
 */
#include "SavedStateValues.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
constexpr auto smallestInt = std::numeric_limits<int>::min();
constexpr auto largestInt = std::numeric_limits<int>::max();

// Leading blanks, an optional minus and the digits up to the first other character, as JUCE reads
// an int from a text, but clamped where JUCE's reading overflows.
int intFromText (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    const auto* begin = trimmed.toRawUTF8();
    const auto* end = begin + trimmed.getNumBytesAsUTF8();
    int value = 0;

    // from_chars takes an optional minus and the digits, and stops at the first other character.
    // With no digits it fails and leaves value at 0. Example: "  -99999999999" overflows and
    // starts with '-', so it gives INT_MIN; "12ab" gives 12.
    if (std::from_chars (begin, end, value).ec == std::errc::result_out_of_range)
        return *begin == '-' ? smallestInt : largestInt;

    return value;
}
} // namespace

juce::String midiPathFromState (const juce::var& value)
{
    if (! value.isString())
        return {};

    const auto path = value.toString();
    return juce::File::isAbsolutePath (path) ? path : juce::String();
}

int styleFromState (const juce::var& value)
{
    if (value.isDouble())
    {
        const auto number = (double) value;
        // The cast truncates toward zero after clamping: -2.7 gives -2, and 3e10 gives INT_MAX.
        return std::isnan (number) ? 0 : (int) juce::jlimit ((double) smallestInt, (double) largestInt, number);
    }

    if (value.isInt64())
        return (int) juce::jlimit ((juce::int64) smallestInt, (juce::int64) largestInt, (juce::int64) value);

    if (value.isString())
        return intFromText (value.toString());

    return (int) value;
}

bool switchFromState (const juce::var& value)
{
    if (! value.isString())
        return (bool) value;

    const auto text = value.toString().trim();
    // Example: " 2 " and "Yes" are true; "0", "on" and "" are false.
    return intFromText (text) != 0 || text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes");
}
