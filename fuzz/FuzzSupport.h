#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// libFuzzer's entry points, declared for the warning about functions without a prototype.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace fuzz
{
// A folder of this process's own under the temporary folder, removed when the process ends
// normally. A crash leaves it behind; scripts/fuzz.sh points TMPDIR at a folder it removes.
class ScratchFolder
{
public:
    ScratchFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("ensemblifier-fuzz-" + juce::Uuid().toString()))
    {
        if (root.createDirectory().failed())
            fail ("could not create the scratch folder " + root.getFullPathName());
    }

    ~ScratchFolder() { root.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return root.getChildFile (name); }

    [[noreturn]] static void fail (const juce::String& what)
    {
        std::fprintf (stderr, "FUZZ CHECK FAILED: %s\n", what.toRawUTF8());
        std::abort();
    }

private:
    juce::File root;
};

inline const ScratchFolder& scratch()
{
    static const ScratchFolder folder;
    return folder;
}

// Replaces the file's content with the bytes, an empty file included.
inline void writeBytes (const juce::File& file, const uint8_t* data, size_t size)
{
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed() || ! out.write (data, size))
        ScratchFolder::fail ("could not write the scratch file " + file.getFullPathName());
}
} // namespace fuzz
