#include "TimeOrderMerge.h"

#include <algorithm>
#include <limits>

namespace
{
bool isEarlier (const juce::MidiMessage* a, const juce::MidiMessage* b)
{
    return a->getTimeStamp() < b->getTimeStamp();
}

// Also false for a time that is not a number, which no merge by comparison could place.
bool isInTimeOrder (const MessageList& track)
{
    auto previous = -std::numeric_limits<double>::infinity();

    for (const auto* message : track)
    {
        const auto time = message->getTimeStamp();

        if (! (time >= previous))
            return false;

        previous = time;
    }

    return true;
}

size_t numEventsOf (const std::vector<MessageList>& tracks)
{
    size_t numEvents = 0;

    for (const auto& track : tracks)
        numEvents += track.size();

    return numEvents;
}

MessageList sortedByTime (const std::vector<MessageList>& tracks)
{
    MessageList events;
    events.reserve (numEventsOf (tracks));

    for (const auto& track : tracks)
        events.insert (events.end(), track.begin(), track.end());

    std::stable_sort (events.begin(), events.end(), isEarlier);
    return events;
}

// Tracks that are each in time order: all events of the earliest time are taken track by track at once,
// which is cheap when the tracks share most of their times, as the tracks of an arrangement do.
MessageList mergedByTime (const std::vector<MessageList>& tracks)
{
    const auto numEvents = numEventsOf (tracks);
    MessageList events;
    events.reserve (numEvents);
    std::vector<size_t> next (tracks.size(), 0);

    const auto hasNext = [&] (size_t t) { return next[t] < tracks[t].size(); };
    const auto nextTime = [&] (size_t t) { return tracks[t][next[t]]->getTimeStamp(); };

    while (events.size() < numEvents)
    {
        auto earliest = std::numeric_limits<double>::infinity();

        for (size_t t = 0; t < tracks.size(); ++t)
            if (hasNext (t))
                earliest = std::min (earliest, nextTime (t));

        for (size_t t = 0; t < tracks.size(); ++t)
            while (hasNext (t) && ! (earliest < nextTime (t))) // at the earliest time; a NaN still moves on
                events.push_back (tracks[t][next[t]++]);
    }

    return events;
}
} // namespace

MessageList eventsInTimeOrder (const std::vector<MessageList>& tracks)
{
    // A file's tracks come in time order; merging them costs a fraction of sorting.
    if (std::all_of (tracks.begin(), tracks.end(), isInTimeOrder))
        return mergedByTime (tracks);

    return sortedByTime (tracks);
}
