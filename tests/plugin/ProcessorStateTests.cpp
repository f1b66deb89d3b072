/*
 * Checks how the processor saves and restores its state in JUCE's ValueTree stream form. saveState
 * and savedTree capture what getStateInformation writes. bytesOf serialises a hand-built tree, and
 * restore hands such bytes to setStateInformation. The plain tests pin the exact saved bytes and
 * check round trips between two processors. One suite restores partial trees into a processor that
 * has already been set up, and another feeds unreadable bytes that must change nothing. A last
 * suite restores non-ASCII paths, and ProcessorTestAccess gives every suite its reach into private
 * members.
 */
#include "ProcessorTestAccess.h"
#include "ProcessorTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
// Converts to std::string so comparisons and failure messages work on standard strings.
std::string text (const juce::String& s) { return s.toStdString(); }

// JUCE's ValueTree stream form of a new processor's state.
const char freshStateBytes[] =
    "VelmarisAudioState\0" "\x01\x08"              // type; eight properties
    "loadedMidi\0"         "\x01\x02" "\x05" "\0"  // two bytes follow: string marker, empty text
    "style\0"              "\x01\x05" "\x01" "\0\0\0\0" // five bytes follow: int marker, 0
    "section0\0"           "\x01\x01" "\x02"       // one byte follows: true
    "section1\0"           "\x01\x01" "\x02"
    "section2\0"           "\x01\x01" "\x02"
    "section3\0"           "\x01\x01" "\x02"
    "section4\0"           "\x01\x01" "\x02"
    "section5\0"           "\x01\x01" "\x02"
    "\0";                                          // no children

// The minus one drops only the literal's own terminator, so the explicit trailing "\0" child count
// stays in the block.
juce::MemoryBlock freshState() { return { freshStateBytes, sizeof (freshStateBytes) - 1 }; }

// Writes the tree with writeToStream, the same stream form that setStateInformation reads, so
// tests can build any state without going through the processor's setters.
juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock saveState (VelmarisAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Parses the saved bytes back into a tree, so tests can inspect property names, kinds and values
// instead of raw bytes.
juce::ValueTree savedTree (VelmarisAudioProcessor& processor)
{
    const auto block = saveState (processor);
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

void restore (VelmarisAudioProcessor& processor, const juce::MemoryBlock& block)
{
    // The size is cast to int because setStateInformation takes an int size.
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Keeps the order in which the properties were stored, which the key-order test compares as one
// joined string.
juce::StringArray propertyNames (const juce::ValueTree& tree)
{
    juce::StringArray names;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());

    return names;
}

// The switches a new processor has: keys 0 to 5, all on, as ANewProcessorsStateRestoresTheDefaults
// confirms after a round trip.
const SectionSwitches allSectionsOn { { 0, true }, { 1, true }, { 2, true }, { 3, true }, { 4, true }, { 5, true } };

TEST (ProcessorState, ANewProcessorSavesExactlyTheseBytes)
{
    VelmarisAudioProcessor processor;
    // Compares every byte, so any change in property order, value kind or count encoding fails
    // here.
    EXPECT_EQ (saveState (processor), freshState());
}

TEST (ProcessorState, SavingReplacesWhateverTheBlockHeld)
{
    VelmarisAudioProcessor processor;
    // The block starts at 4096 bytes of 0xab, and afterwards it must equal the fresh state
    // exactly, so saving must replace both the size and the contents rather than append or
    // overwrite a prefix.
    juce::MemoryBlock block (4096, false);
    block.fillWith (0xab);

    processor.getStateInformation (block);

    EXPECT_EQ (block, freshState());
}

TEST (ProcessorState, SavesPathStyleAndEverySwitchInAscendingKeyOrder)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    const auto file = writeMidiFixture (scratch.files().getChildFile ("sketch.mid"));
    juce::String message;
    ASSERT_TRUE (processor.loadMidiFile (file, message)) << text (message);
    processor.setStyle (4);
    // Keys outside 0 to 5 are accepted and then saved, -1 as on and 9 as off, although restoring
    // ignores them.
    processor.setSectionEnabled (9, false);
    processor.setSectionEnabled (2, false);
    processor.setSectionEnabled (-1, true);

    const auto tree = savedTree (processor);

    EXPECT_EQ (tree.getType().toString(), "VelmarisAudioState");
    EXPECT_EQ (tree.getNumChildren(), 0);
    // The key -1 comes before 0 and 9 comes after 5, and loadedMidi and style always lead.
    EXPECT_EQ (text (propertyNames (tree).joinIntoString (" ")),
               "loadedMidi style section-1 section0 section1 section2 section3 section4 section5 section9");
    // Each kind matches a marker in freshStateBytes: text for the path, int for the style and bool
    // for each switch.
    EXPECT_TRUE (tree["loadedMidi"].isString());
    EXPECT_EQ (text (tree["loadedMidi"].toString()), text (file.getFullPathName()));
    EXPECT_TRUE (tree["style"].isInt());
    EXPECT_EQ ((int) tree["style"], 4);
    EXPECT_TRUE (tree["section2"].isBool());
    EXPECT_FALSE ((bool) tree["section2"]);
    EXPECT_TRUE ((bool) tree["section3"]);
    EXPECT_FALSE ((bool) tree["section9"]);
}

// Saving does not check that the file still exists; the remembered path is written as it is.
TEST (ProcessorState, SavesAPathWhoseFileHasGone)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    const auto file = writeMidiFixture (scratch.files().getChildFile ("gone.mid"));
    juce::String message;
    ASSERT_TRUE (processor.loadMidiFile (file, message));
    file.deleteFile();

    EXPECT_EQ (text (savedTree (processor)["loadedMidi"].toString()), text (file.getFullPathName()));
}

TEST (ProcessorState, ANewProcessorsStateRestoresTheDefaults)
{
    VelmarisAudioProcessor source;
    VelmarisAudioProcessor target;

    restore (target, saveState (source));

    EXPECT_EQ (target.loadedMidiFile, juce::File());
    expectDefaultAnalysis (target.analysis);
    EXPECT_EQ (target.style, 0);
    EXPECT_EQ (ProcessorTestAccess::sections (target), allSectionsOn);
}

TEST (ProcessorState, RestoringReloadsTheRememberedFile)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor source;
    // Writes the fixture with non-default arguments, so the analysis that reaches the target must
    // come from reloading this file.
    const auto file = writeMidiFixture (scratch.files().getChildFile ("sketch.midi"), 6, 55);
    juce::String message;
    ASSERT_TRUE (source.loadMidiFile (file, message)) << text (message);
    source.setStyle (2);
    source.setSectionEnabled (OrchestraSection::brass, false);
    // Key 9 is saved by the source but restore drops it, so the target ends up with only six
    // switches.
    source.setSectionEnabled (9, false);

    VelmarisAudioProcessor target;
    restore (target, saveState (source));

    EXPECT_EQ (target.loadedMidiFile, file);
    EXPECT_TRUE (target.analysis.valid);
    expectSameAnalysis (target.analysis, source.analysis);
    EXPECT_EQ (target.style, 2);
    EXPECT_FALSE (target.isSectionEnabled (OrchestraSection::brass));
    EXPECT_EQ (ProcessorTestAccess::sections (target).size(), 6u) << "keys outside 0 to 5 are not restored";
    // The target saves what the source saved, except the key it did not restore.
    auto expected = savedTree (source);
    expected.removeProperty ("section9", nullptr);
    EXPECT_EQ (saveState (target), bytesOf (expected));
}

// Restores a tree into a processor that has a file loaded, style 3, Brass off and a drag folder.
struct PartialState
{
    const char* name;
    // Builds the tree afresh inside each test run, so every case starts from its own tree.
    std::function<juce::ValueTree()> makeTree;
    // The style after restore; the set-up style 3 does not survive, because a missing style reads
    // as 0.
    int expectedStyle;
    // Brass starts off, so a case that does not mention section1 expects brassOff().
    SectionSwitches expectedSections;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo (const PartialState& testCase, std::ostream* out) { *out << testCase.name; }

class ProcessorPartialStates : public testing::TestWithParam<PartialState>
{
};

// No case holds a loadable absolute path, so the file and analysis must stay as they were. Yet any
// readable restore, however partial, deletes the drag folder and clears the member.
TEST_P (ProcessorPartialStates, ChangeOnlyWhatTheyHoldAndDropTheDragFiles)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    const auto file = writeMidiFixture (scratch.files().getChildFile ("kept.mid"));
    juce::String message;
    ASSERT_TRUE (processor.loadMidiFile (file, message)) << text (message);
    processor.setStyle (3);
    processor.setSectionEnabled (OrchestraSection::brass, false);
    // Copied before the restore, so the analysis can be compared afterwards.
    const auto analysisBefore = processor.analysis;
    const auto folder = scratch.makeDragFolder();
    ProcessorTestAccess::setDragFolder (processor, folder);

    restore (processor, bytesOf (GetParam().makeTree()));

    EXPECT_EQ (processor.loadedMidiFile, file);
    expectSameAnalysis (processor.analysis, analysisBefore);
    EXPECT_EQ (processor.style, GetParam().expectedStyle);
    EXPECT_EQ (ProcessorTestAccess::sections (processor), GetParam().expectedSections);
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (ProcessorTestAccess::dragFolder (processor), juce::File());
}

// The state the fixture sets up; the cases show that section1 is brass and section5 is synth.
SectionSwitches brassOff()
{
    auto sections = allSectionsOn;
    sections[OrchestraSection::brass] = false;
    return sections;
}

SectionSwitches synthOff()
{
    auto sections = allSectionsOn;
    sections[OrchestraSection::synth] = false;
    return sections;
}

// Expected when section5 is turned off on top of the fixture's brass switch.
SectionSwitches brassAndSynthOff()
{
    auto sections = brassOff();
    sections[OrchestraSection::synth] = false;
    return sections;
}

// Lets each conversion case put any var kind under "style" and nothing else.
juce::ValueTree styleOnly (const juce::var& style)
{
    return juce::ValueTree ("VelmarisAudioState").setProperty ("style", style, nullptr);
}

// A "loadedMidi" that is no absolute path held as text counts as missing; the style still applies.
juce::ValueTree pathAndStyle (const juce::var& path)
{
    // Style 1 differs from the set-up style 3, so each case shows that the tree was applied even
    // though its path was rejected.
    return juce::ValueTree ("VelmarisAudioState").setProperty ("loadedMidi", path, nullptr).setProperty ("style", 1, nullptr);
}

constexpr auto smallestInt = std::numeric_limits<int>::min();
constexpr auto largestInt = std::numeric_limits<int>::max();
const auto notANumber = std::numeric_limits<double>::quiet_NaN();
const auto infinity = std::numeric_limits<double>::infinity();

// Style is converted rather than range-checked: 9 stays 9, -2.9 truncates toward zero to -2, and
// NaN gives 0. Doubles, int64 values and text past the int range clamp to its ends, so
// "99999999999" gives the largest int. Text is read from its leading number, so " 3 trees" gives
// 3. An absent style resets to 0, while absent switches keep their current values.
const PartialState partialStates[] {
    { "OnlyStyle", [] { return juce::ValueTree ("VelmarisAudioState").setProperty ("style", 5, nullptr); }, 5, brassOff() },
    { "StyleOutOfRange", [] { return juce::ValueTree ("VelmarisAudioState").setProperty ("style", 9, nullptr); }, 9,
      brassOff() },
    { "NoStyleGivesCinematic",
      [] { return juce::ValueTree ("VelmarisAudioState").setProperty ("section5", false, nullptr); }, 0,
      brassAndSynthOff() },
    { "EmptyPathKeepsTheFile",
      [] { return juce::ValueTree ("VelmarisAudioState").setProperty ("loadedMidi", "", nullptr).setProperty ("style", 1, nullptr); },
      1, brassOff() },
    { "SwitchBackOnAndUnknownKeysIgnored",
      []
      {
          // Setting section1 to true turns brass back on. Section6 and section-1 lie outside 0 to
          // 5 and are ignored, so the result is all on.
          return juce::ValueTree ("VelmarisAudioState")
              .setProperty ("style", 3, nullptr)
              .setProperty ("section1", true, nullptr)
              .setProperty ("section6", false, nullptr)
              .setProperty ("section-1", false, nullptr);
      },
      3, allSectionsOn },
    { "AnyTreeTypeIsApplied", [] { return juce::ValueTree ("SomethingElse").setProperty ("style", 2, nullptr); }, 2,
      brassOff() },
    { "OtherValueKindsAndChildrenAreIgnored",
      []
      {
          // Doubles, int64 values, arrays and binaries under unknown names are skipped without
          // failing the restore.
          juce::ValueTree tree ("VelmarisAudioState");
          tree.setProperty ("ratio", 1.5, nullptr)
              .setProperty ("big", (juce::int64) 1 << 40, nullptr)
              .setProperty ("list", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr)
              .setProperty ("blob", juce::MemoryBlock ("abc", 3), nullptr)
              .setProperty ("style", 2, nullptr)
              .setProperty ("section1", true, nullptr);
          // Only top-level properties are read, so the child's style 4 does not override the
          // top-level 2.
          tree.appendChild (juce::ValueTree ("Child").setProperty ("style", 4, nullptr), nullptr);
          return tree;
      },
      2, allSectionsOn },
    { "NonAsciiTypeAndNamesAreReadable",
      []
      {
          // Both the type and an unknown property name are non-ASCII UTF-8. The restore reads past
          // them and applies style 4.
          return juce::ValueTree (juce::String::fromUTF8 ("Zustand-\xe7\x8a\xb6\xe6\x85\x8b"))
              .setProperty (juce::String::fromUTF8 ("gr\xc3\xb6\xc3\x9f" "e"), 1, nullptr)
              .setProperty ("style", 4, nullptr);
      },
      4, brassOff() },
    // JUCE's own conversion of such numbers to int is undefined; they are clamped instead.
    { "StyleNaNGivesZero", [] { return styleOnly (notANumber); }, 0, brassOff() },
    { "StyleHugeDoubleIsClamped", [] { return styleOnly (1e300); }, largestInt, brassOff() },
    { "StyleHugeNegativeDoubleIsClamped", [] { return styleOnly (-1e300); }, smallestInt, brassOff() },
    { "StyleInfinityIsClamped", [] { return styleOnly (-infinity); }, smallestInt, brassOff() },
    { "StyleJustPastTheIntRangeIsClamped", [] { return styleOnly (2147483648.0); }, largestInt, brassOff() },
    { "StyleFractionIsTruncated", [] { return styleOnly (-2.9); }, -2, brassOff() },
    { "StyleLargeInt64IsClamped", [] { return styleOnly ((juce::int64) 1 << 40); }, largestInt, brassOff() },
    { "StyleSmallInt64IsClamped", [] { return styleOnly (std::numeric_limits<juce::int64>::min()); }, smallestInt, brassOff() },
    { "StyleInt64InRange", [] { return styleOnly ((juce::int64) 4); }, 4, brassOff() },
    { "StyleTextIsReadAsAnInt", [] { return styleOnly (" 3 trees"); }, 3, brassOff() },
    { "StyleTextOfTheSmallestInt", [] { return styleOnly ("-2147483648"); }, smallestInt, brassOff() },
    { "StyleTextPastTheIntRangeIsClamped", [] { return styleOnly ("99999999999"); }, largestInt, brassOff() },
    { "SwitchesFromText",
      []
      {
          // Text switches are converted to bool. " Yes " turns brass on, "-2147483648" is non-zero
          // and keeps key 4 on, and "0" turns synth off, which gives synthOff().
          return styleOnly (2)
              .setProperty ("section1", " Yes ", nullptr)
              .setProperty ("section4", "-2147483648", nullptr)
              .setProperty ("section5", "0", nullptr);
      },
      2, synthOff() },
    { "NumberAsPathIsMissing", [] { return pathAndStyle (42); }, 1, brassOff() },
    { "NaNAsPathIsMissing", [] { return pathAndStyle (notANumber); }, 1, brassOff() },
    { "InfinityAsPathIsMissing", [] { return pathAndStyle (infinity); }, 1, brassOff() },
    { "Int64AsPathIsMissing", [] { return pathAndStyle ((juce::int64) 1 << 40); }, 1, brassOff() },
    { "BoolAsPathIsMissing", [] { return pathAndStyle (true); }, 1, brassOff() },
    { "BinaryAsPathIsMissing", [] { return pathAndStyle (juce::MemoryBlock ("/a.mid", 6)); }, 1, brassOff() },
    { "ArrayAsPathIsMissing", [] { return pathAndStyle (juce::Array<juce::var> { "/a.mid" }); }, 1, brassOff() },
    { "RelativePathIsMissing", [] { return pathAndStyle ("kept.mid"); }, 1, brassOff() },
    { "DotDotPathIsMissing", [] { return pathAndStyle ("../files/kept.mid"); }, 1, brassOff() },
};

// Names each instance after its case, so case names must be unique gtest identifiers.
INSTANTIATE_TEST_SUITE_P (All, ProcessorPartialStates, testing::ValuesIn (partialStates),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// An absolute path whose file is missing replaces the remembered file and is saved again. The old
// analysis stays because nothing could be loaded.
TEST (ProcessorState, APathWhoseFileIsMissingIsRememberedButNotLoaded)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    const auto file = writeMidiFixture (scratch.files().getChildFile ("loaded.mid"));
    juce::String message;
    ASSERT_TRUE (processor.loadMidiFile (file, message));
    const auto analysisBefore = processor.analysis;
    const auto missing = scratch.files().getChildFile ("deleted.mid");

    restore (processor, bytesOf (juce::ValueTree ("VelmarisAudioState").setProperty ("loadedMidi", missing.getFullPathName(), nullptr)));

    EXPECT_EQ (processor.loadedMidiFile, missing);
    EXPECT_FALSE (processor.hasLoadedFile());
    expectSameAnalysis (processor.analysis, analysisBefore);
    EXPECT_EQ (text (savedTree (processor)["loadedMidi"].toString()), text (missing.getFullPathName()));

    // Once the path names a file again, it counts as loaded.
    writeMidiFixture (missing);
    // hasLoadedFile checks the file at call time, so writing the file makes it true without
    // another restore.
    EXPECT_TRUE (processor.hasLoadedFile());
}

// A file that exists is loaded even when it holds no MIDI. Its analysis is whatever
// ArrangementEngine reports for it, here invalid.
TEST (ProcessorState, AnExistingFileThatIsNoMidiFileIsLoadedSilentlyWithAnInvalidAnalysis)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    const auto file = scratch.files().getChildFile ("notes.txt");
    file.replaceWithText ("not a MIDI file");

    restore (processor, bytesOf (juce::ValueTree ("VelmarisAudioState").setProperty ("loadedMidi", file.getFullPathName(), nullptr)));

    EXPECT_EQ (processor.loadedMidiFile, file);
    EXPECT_TRUE (processor.hasLoadedFile());
    expectSameAnalysis (processor.analysis, ArrangementEngine().analyseFile (file));
    EXPECT_FALSE (processor.analysis.valid);
}

// Restoring a style must not stop or rewind the preview that startPlayingAt set up.
TEST (ProcessorState, RestoringLeavesAPlayingPreviewPlaying)
{
    VelmarisAudioProcessor processor;
    ProcessorTestAccess::startPlayingAt (processor, 3.0);

    restore (processor, bytesOf (juce::ValueTree ("VelmarisAudioState").setProperty ("style", 4, nullptr)));

    EXPECT_EQ (processor.style, 4);
    EXPECT_TRUE (processor.previewPlaying.load());
    EXPECT_EQ (ProcessorTestAccess::previewPosition (processor), 3.0);
}

struct UnreadableState
{
    const char* name;
    // The raw stream handed to setStateInformation.
    std::vector<char> bytes;
    // NegativeSize, for example, passes 6 - 7 = -1.
    int sizeAdjustment; // added to the size passed, to model a host's wrong size
    // Passes nullptr as the data pointer while the size is still computed, so NullWithASize claims
    // 16 bytes behind a null pointer.
    bool passNull;
};

void PrintTo (const UnreadableState& testCase, std::ostream* out) { *out << testCase.name; }

class ProcessorUnreadableStates : public testing::TestWithParam<UnreadableState>
{
};

// Unlike partial states, an unreadable stream must leave even the drag folder: the folder, its
// Strings.mid and the member all stay.
TEST_P (ProcessorUnreadableStates, ChangeNothingAtAll)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    const auto file = writeMidiFixture (scratch.files().getChildFile ("kept.mid"));
    juce::String message;
    ASSERT_TRUE (processor.loadMidiFile (file, message));
    processor.setStyle (5);
    processor.setSectionEnabled (0, false);
    const auto folder = scratch.makeDragFolder();
    ProcessorTestAccess::setDragFolder (processor, folder);
    // The full saved bytes, so any change to path, style or switches shows up in the comparison.
    const auto before = saveState (processor);

    const auto& state = GetParam();
    processor.setStateInformation (state.passNull ? nullptr : state.bytes.data(),
                                   (int) state.bytes.size() + state.sizeAdjustment);

    EXPECT_EQ (saveState (processor), before);
    EXPECT_TRUE (processor.analysis.valid);
    EXPECT_TRUE (folder.getChildFile ("Strings.mid").existsAsFile());
    EXPECT_EQ (ProcessorTestAccess::dragFolder (processor), folder);
}

// Builds from the array size, so embedded zero bytes stay in; size - 1 drops only the literal's
// terminator.
template <size_t size>
std::vector<char> bytes (const char (&literal)[size])
{
    return { literal, literal + size - 1 };
}

// loadFromHexString turns each pair of hex digits into one byte.
std::vector<char> hexBytes (const char* hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    const auto* data = static_cast<const char*> (block.getData());
    return { data, data + block.getSize() };
}

// Keeps the first size bytes. sizeof (freshStateBytes) - 2 cuts off the final child count, because
// sizeof also counts the terminator.
std::vector<char> freshStateCutAfter (size_t size) { return { freshStateBytes, freshStateBytes + size }; }

// Trees nested one inside the other, each of type "A" with no properties.
std::vector<char> nestedTrees (int depth)
{
    // Each level is a type "A\0", a zero-byte property count, and a one-byte child count of 1. The
    // innermost level ends with two empty counts, so a depth of 2 gives 2 * 5 + 4 = 14 bytes and
    // three trees.
    std::vector<char> data;

    for (int i = 0; i < depth; ++i)
        data.insert (data.end(), { 'A', '\0', '\0', '\x01', '\x01' });

    data.insert (data.end(), { 'A', '\0', '\0', '\0' });
    return data;
}

// A tree "A" whose "loadedMidi" holds these bytes, stored as JUCE stores a text value.
std::vector<char> pathState (const std::vector<char>& path)
{
    // Type "A\0" with a property count of one; the name's terminator is kept because sizeof counts
    // it.
    std::vector<char> data { 'A', '\0', '\x01', '\x01' };
    const char name[] = "loadedMidi";
    data.insert (data.end(), name, name + sizeof (name));
    // The value size counts the string marker and the text's terminator besides the path, and it
    // must fit in this one byte.
    data.insert (data.end(), { '\x01', (char) (path.size() + 2), '\x05' });
    data.insert (data.end(), path.begin(), path.end());
    // The text's terminator, then an empty child count.
    data.insert (data.end(), { '\0', '\0' });
    return data;
}

// Every case here must be rejected whole, with nothing applied. The cases cover null or
// sized-wrong input, counts and sizes beyond the data or beyond int, a stream cut short, repeated
// names, a missing child type, excessive nesting and text that is not valid UTF-8.
const UnreadableState unreadableStates[] {
    { "Empty", {}, 0, false },
    { "Null", {}, 0, true },
    { "NullWithASize", {}, 16, true },
    { "NegativeSize", { 'V', 'e', 'l', '\0', '\0', '\0' }, -7, false },
    { "StartsWithAnEmptyType", { '\0', '\x01', '\x01', 's', 't', 'y', 'l', 'e', '\0' }, 0, false },
    { "SingleZeroByte", { '\0' }, 0, false },
    // Counts far beyond the data kept JUCE's reader busy for minutes or asked it for gigabytes.
    { "ClaimsTwoBillionProperties", bytes ("A\0" "\x04\xff\xff\xff\x7f"), 0, false },
    { "ClaimsTwoBillionChildren", bytes ("A\0" "\0" "\x04\xff\xff\xff\x7f"), 0, false },
    { "ArrayClaimsTwoBillionElements", bytes ("A\0" "\x01\x01" "style\0" "\x01\x06" "\x07" "\x04\xff\xff\xff\x7f" "\0"), 0, false },
    { "StringLongerThanTheData", bytes ("A\0" "\x01\x01" "loadedMidi\0" "\x04\xff\xff\xff\x7f" "\x05" "abc"), 0, false },
    { "IntOfTheWrongSize", bytes ("A\0" "\x01\x01" "style\0" "\x01\x02" "\x01" "\x09" "\0"), 0, false },
    { "NestedTooDeep", nestedTrees (40), 0, false },
    // Cut short, the reader would make a partial tree whose missing style reads as 0.
    { "CutShortAfterTheType", freshStateCutAfter (19), 0, false },
    { "CutShortInsideAProperty", freshStateCutAfter (60), 0, false },
    { "CutShortBeforeTheChildCount", freshStateCutAfter (sizeof (freshStateBytes) - 2), 0, false },
    // JUCE never writes a tree without type; its reader would stop there and apply what it had.
    { "ChildWithoutType", bytes ("A\0" "\x01\x01" "style\0" "\x01\x05" "\x01" "\x02\0\0\0" "\x01\x02" "\0" "B\0" "\0\0"), 0, false },
    // A path of the bytes "/ \xff / /" made JUCE's file code loop for ever.
    { "PathThatFroze",
      bytes ("\x41\x00\x01\x01\x6c\x6f\x61\x64\x65\x64\x4d\x69\x64\x69\x00\x01\x06\x05\x2f\xff\x2f\x2f\x00\x00"), 0, false },
    // JUCE's count decoder negates the smallest int for these.
    { "PropertyCountWhoseNegationOverflows", bytes ("A\0" "\x84\x00\x00\x00\x80" "\0"), 0, false },
    { "ValueSizeWhoseNegationOverflows", bytes ("A\0" "\x01\x01" "style\0" "\x84\x00\x00\x00\x80" "\x01" "\0\0\0\0" "\0"), 0, false },
    { "ChildCountWhoseNegationOverflows", bytes ("A\0" "\0" "\x84\x00\x00\x00\x80"), 0, false },
    { "NegativePropertyCount", bytes ("A\0" "\x81\x01" "\0"), 0, false },
    // JUCE's reader compares the values of a repeated name: memcmp with null for empty binaries.
    { "RepeatedNameWithEmptyBinaryValues", bytes ("A\0" "\x01\x02" "x\0" "\x01\x08" "x\0" "\x01\x08" "\0"), 0, false },
    { "RepeatedStyle", bytes ("A\0" "\x01\x02" "style\0" "\x01\x05" "\x01" "\x01\0\0\0" "style\0" "\x01\x05" "\x01" "\x02\0\0\0" "\0"), 0, false },
    // Every text must be UTF-8, or JUCE's string and file code loops or reads past its buffers.
    { "TypeNotUtf8", bytes ("\xff\0" "\x01\x01" "style\0" "\x01\x05" "\x01" "\x01\0\0\0" "\0"), 0, false },
    { "NameNotUtf8", bytes ("A\0" "\x01\x01" "sty\xfe" "le\0" "\x01\x05" "\x01" "\x01\0\0\0" "\0"), 0, false },
    { "ChildTypeNotUtf8", bytes ("A\0" "\0" "\x01\x01" "\xc3\0" "\0\0"), 0, false },
    { "TextInsideAnArrayNotUtf8", bytes ("A\0" "\x01\x01" "list\0" "\x01\x08" "\x07" "\x01\x01" "\x01\x03" "\x05" "\xff\0" "\0"), 0, false },
    { "PathWithLoneContinuationByte", pathState (bytes ("/a\x80" "b.mid")), 0, false },
    { "PathEndingInsideASequence", pathState (bytes ("/a\xe6\x97")), 0, false },
    { "PathCutInsideASequenceWithoutTerminator", bytes ("A\0" "\x01\x01" "loadedMidi\0" "\x01\x03" "\x05" "/\xc3" "\0"), 0, false },
    { "PathWithOverlongSlash", pathState (bytes ("/a\xc0\xaf" "b.mid")), 0, false },
    { "PathWithOverlongZero", pathState (bytes ("/a\xc0\x80" "b.mid")), 0, false },
    { "PathWithSurrogate", pathState (bytes ("/a\xed\xa0\x80" "b.mid")), 0, false },
    { "PathPastTheLastCodePoint", pathState (bytes ("/a\xf4\x90\x80\x80" "b.mid")), 0, false },
    { "PathWithFiveByteSequence", pathState (bytes ("/a\xf8\x88\x80\x80\x80" "b.mid")), 0, false },
    { "PathNotUtf8AfterAnEmbeddedZero", pathState (bytes ("/a.mid\0\xff")), 0, false },
    // Found by fuzzing the restore: reads past the string's buffer in JUCE's path parsing, and a
    // relative path that is no UTF-8 and changed with every save and restore.
    { "FuzzedPathReadPastItsBuffer",
      hexBytes ("fc0001086c6f616465644d69646900012e057e6f7264f04e31305f5f01020000000000000000000000000000000000000000"
                "000000000000000000000000000000000000000000"), 0, false },
    { "FuzzedPathReadPastItsEnd",
      hexBytes ("6f536100010800006c6f616465644d69646900012f057e69ffffffffffffffffffffffffffffbcfffdffffffffffffff"
                "a70d0d0d0d0d03662dd08a757a7a2f632dffff26000000000000"), 0, false },
    { "FuzzedTypeAndPathNotUtf8",
      hexBytes ("56656c6d56656c6d61726973417564696f53746174ff0001086c6f616465644d69646900012e057efffa66309fbfffff"
                "f5afafafafafafafafffff31ffffffffb5b59e2d66757a65650d2f73657affffffffffffffffffffffffffffc7ffb5b5"
                "b5b5010000000073656374642d66696f6e30000000000000656374696f6e3300016f72692fc57774d199d001010200"), 0, false },
    { "FuzzedRelativePathNotUtf8",
      hexBytes ("740001086c6f616465644d69646900012e0573af000000006f3400010102006e00000000000000000000001700000000"
                "000000006f3400010102006e0000000000000000000000"), 0, false },
    { "FuzzedRepeatedNameWithEmptyBinaryValues", hexBytes ("740001080000046f6900010108046f69000101080000000000"), 0, false },
};

// Names instances after their case, as for the partial states.
INSTANTIATE_TEST_SUITE_P (All, ProcessorUnreadableStates, testing::ValuesIn (unreadableStates),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Paths in other scripts are UTF-8 too and restore like any other.
class ProcessorNonAsciiPaths : public testing::TestWithParam<const char*>
{
};

// A folder and a file both carry the non-ASCII name, so the path has such characters in two
// components.
TEST_P (ProcessorNonAsciiPaths, Restore)
{
    ScratchFolder scratch;
    // The parameter bytes are read as UTF-8 to build the file name.
    const auto name = juce::String::fromUTF8 (GetParam());
    const auto folder = scratch.files().getChildFile (name);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = writeMidiFixture (folder.getChildFile (name + ".mid"));
    VelmarisAudioProcessor processor;

    restore (processor, bytesOf (juce::ValueTree ("VelmarisAudioState").setProperty ("loadedMidi", file.getFullPathName(), nullptr)));

    EXPECT_EQ (processor.loadedMidiFile, file);
    EXPECT_TRUE (processor.analysis.valid);
    // The saved path must match the file's full path exactly, so nothing in the name is altered by
    // the round trip.
    EXPECT_EQ (text (savedTree (processor)["loadedMidi"].toString()), text (file.getFullPathName()));
}

// An e acute alone; two-byte letters among ASCII; CJK, three bytes each; a four-byte character.
INSTANTIATE_TEST_SUITE_P (All, ProcessorNonAsciiPaths,
                          testing::Values ("\xc3\xa9", "caf\xc3\xa9 \xc3\xbc" "ber", "\xe4\xb9\x90\xe8\xb0\xb1",
                                           "\xf0\x9f\x8e\xbb viola"));
} // namespace
