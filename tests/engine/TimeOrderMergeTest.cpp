#include "RandomMidi.h"
#include "engine/TimeOrderMerge.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The reference: the tracks laid one after the other, stably sorted by time.
MessageList stablySorted (const std::vector<MessageList>& tracks)
{
    MessageList events;

    for (const auto& track : tracks)
        events.insert (events.end(), track.begin(), track.end());

    std::stable_sort (events.begin(), events.end(), [] (const juce::MidiMessage* a, const juce::MidiMessage* b)
                      { return a->getTimeStamp() < b->getTimeStamp(); });
    return events;
}

MessageList listOf (const std::vector<juce::MidiMessage>& messages)
{
    MessageList list;

    for (const auto& message : messages)
        list.push_back (&message);

    return list;
}
} // namespace

// Ties between and within tracks, empty tracks, and now and then a track out of time order.
TEST (TimeOrderMerge, GivesWhatAStableSortGives)
{
    std::mt19937 random (20240701);

    for (int round = 0; round < 300; ++round)
    {
        std::vector<std::vector<juce::MidiMessage>> storage ((size_t) random_midi::pick (random, 0, 6));
        std::vector<MessageList> tracks;

        for (auto& messages : storage)
        {
            messages = random_midi::randomMessages (random, random_midi::pick (random, 0, 40));

            if (round % 10 == 0 && ! messages.empty())
                messages.front().setTimeStamp (1000.0);

            tracks.push_back (listOf (messages));
        }

        ASSERT_EQ (eventsInTimeOrder (tracks), stablySorted (tracks)) << "round " << round;
    }
}
