#pragma once

#include "NotePairing.h"

#include <vector>

// The events of several tracks in one time order: by time, equal times in track order, then in their order
// within the track. That is what a stable sort by time of the tracks laid one after the other gives, and
// what adding them one by one to a juce::MidiMessageSequence gives, as long as the times are numbers.
MessageList eventsInTimeOrder (const std::vector<MessageList>& tracks);
