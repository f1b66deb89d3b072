/*
 * Loads the built shared object directly and talks to its VST3 factory through the raw Steinberg
 * interfaces, the way a Linux host does without JUCE's hosting layer. LoadedModule opens the
 * library, calls ModuleEntry and then GetPluginFactory. On destruction it releases the factory
 * before calling ModuleExit. The test reads the vendor and class records through IPluginFactory,
 * IPluginFactory2 and IPluginFactory3, and checks every published class's names, version, category
 * and class ID.
 */
#include "HostTestSupport.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wzero-as-null-pointer-constant", "-Wnon-virtual-dtor",
                                     "-Wsign-conversion", "-Wextra-semi", "-Wpedantic")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/vsttypes.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <iostream>

using namespace host_test;

namespace
{
using namespace Steinberg;

// The module's entry points, as a VST3 host on Linux calls them.
class LoadedModule
{
public:
    LoadedModule()
    {
        // A library that does not open leaves factory null, which the test reports as a failure to
        // enter the module.
        if (! library.open (builtBinary().getFullPathName()))
            return;

        using EntryFunction = bool (*) (void*);
        using FactoryFunction = IPluginFactory* (PLUGIN_API*) ();

        entry = reinterpret_cast<EntryFunction> (library.getFunction ("ModuleEntry"));
        exit = reinterpret_cast<ExitFunction> (library.getFunction ("ModuleExit"));
        const auto getFactory = reinterpret_cast<FactoryFunction> (library.getFunction ("GetPluginFactory"));

        // The factory is fetched only after ModuleEntry succeeds, and entered records that
        // ModuleExit must be called later.
        if (entry != nullptr && exit != nullptr && getFactory != nullptr && entry (library.getNativeHandle()))
        {
            entered = true;
            factory = getFactory();
        }
    }

    // The factory is released before ModuleExit, and exit runs only if entry succeeded. The
    // library member is closed only after this body, so both calls still reach loaded code.
    ~LoadedModule()
    {
        if (factory != nullptr)
            factory->release();

        if (entered)
            exit();
    }

    IPluginFactory* factory = nullptr;

private:
    using ExitFunction = bool (*)();

    juce::DynamicLibrary library;
    bool (*entry) (void*) = nullptr;
    ExitFunction exit = nullptr;
    bool entered = false;

    JUCE_DECLARE_NON_COPYABLE (LoadedModule)
};

// Returns the interface with a reference the caller must release, or null when the factory does
// not provide it.
template <typename Interface>
Interface* queryFactory (IPluginFactory& factory)
{
    void* result = nullptr;

    if (factory.queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;

    return static_cast<Interface*> (result);
}

// The 16 bytes of a class ID as uppercase hex with no separators, in the same form as
// expectedClassId.
juce::String hexOf (const TUID id)
{
    return juce::String::toHexString (id, 16, 0).toUpperCase();
}

// JUCE's identifier for a VST3 plug-in that may replace a VST2 version: "VST" or "VSE", the
// plug-in code, then the first nine characters of the plug-in name in lower case, as hex.
juce::String expectedClassId (bool controller)
{
    // controller picks the controller's prefix. Three prefix bytes, four code bytes and nine name
    // characters make the 16 bytes of an ID.
    auto id = juce::String (controller ? "565345" : "565354") + "56656C31";
    const juce::String name ("VelmarisAudio Ensemblifier");

    // The cast to uint8 keeps each character in 0 to 255, so each one gives exactly two hex digits
    // after padding.
    for (int i = 0; i < 9; ++i)
        id += juce::String::toHexString ((int) (juce::uint8) name.toLowerCase()[i]).paddedLeft ('0', 2);

    return id.toUpperCase();
}

// Converts the char16 text of the Unicode class record from UTF-16 to std::string for comparison.
std::string toUtf8 (const char16* text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)))
        .toStdString();
}

TEST (VstFactory, PublishesTheVendorAndBothPluginClasses)
{
    LoadedModule module;
    ASSERT_NE (module.factory, nullptr) << "could not enter the module in " << builtBundle().getFullPathName();

    PFactoryInfo info;
    ASSERT_EQ (module.factory->getFactoryInfo (&info), kResultOk);
    std::cout << "[factory] vendor \"" << info.vendor << "\" url \"" << info.url << "\" e-mail \"" << info.email
              << "\" flags " << info.flags << std::endl;
    EXPECT_STREQ (info.vendor, "VelmarisAudio");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    // The Unicode flag must be set, since the class names are also read as UTF-16 below.
    EXPECT_NE (info.flags & PFactoryInfo::kUnicode, 0);

    auto* factory2 = queryFactory<IPluginFactory2> (*module.factory);
    auto* factory3 = queryFactory<IPluginFactory3> (*module.factory);
    ASSERT_NE (factory2, nullptr);
    ASSERT_NE (factory3, nullptr);

    const auto numClasses = module.factory->countClasses();
    std::cout << "[factory] " << numClasses << " classes" << std::endl;
    bool foundComponent = false, foundController = false;

    // Every class, whatever its category, must carry the same name, vendor and version, the SDK
    // prefix, and unlimited instances.
    for (int32 index = 0; index < numClasses; ++index)
    {
        PClassInfo2 classInfo;
        PClassInfoW unicodeInfo;
        ASSERT_EQ (factory2->getClassInfo2 (index, &classInfo), kResultOk);
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &unicodeInfo), kResultOk);

        const std::string category (classInfo.category);
        std::cout << "[class " << index << "] name \"" << classInfo.name << "\" category \"" << category
                  << "\" subcategories \"" << classInfo.subCategories << "\" vendor \"" << classInfo.vendor
                  << "\" version \"" << classInfo.version << "\" sdk \"" << classInfo.sdkVersion << "\" cid "
                  << hexOf (classInfo.cid) << " cardinality " << classInfo.cardinality << " flags "
                  << classInfo.classFlags << std::endl;

        EXPECT_STREQ (classInfo.name, "VelmarisAudio Ensemblifier");
        EXPECT_EQ (toUtf8 (unicodeInfo.name), "VelmarisAudio Ensemblifier");
        EXPECT_STREQ (classInfo.vendor, "VelmarisAudio");
        EXPECT_STREQ (classInfo.version, "1.3.0");
        EXPECT_EQ (toUtf8 (unicodeInfo.version), "1.3.0");
        // rfind at position 0 is a prefix check: the SDK version must start with "VST 3.".
        EXPECT_EQ (std::string (classInfo.sdkVersion).rfind ("VST 3.", 0), 0u) << classInfo.sdkVersion;
        EXPECT_EQ (classInfo.cardinality, PClassInfo::kManyInstances);

        if (category == "Audio Module Class")
        {
            foundComponent = true;
            EXPECT_STREQ (classInfo.subCategories, "Fx");
            EXPECT_EQ (hexOf (classInfo.cid).toStdString(), expectedClassId (false).toStdString());
        }
        else if (category == "Component Controller Class")
        {
            foundController = true;
            EXPECT_STREQ (classInfo.subCategories, "Fx");
            EXPECT_EQ (hexOf (classInfo.cid).toStdString(), expectedClassId (true).toStdString());
        }
        else
        {
            // Newer JUCE versions add a compatibility class; it carries no subcategory.
            EXPECT_EQ (category, "Plugin Compatibility Class");
            EXPECT_STREQ (classInfo.subCategories, "");
        }
    }

    EXPECT_TRUE (foundComponent);
    EXPECT_TRUE (foundController);

    // Each query result holds its own reference, released here; the factory's own reference goes
    // in LoadedModule's destructor.
    factory3->release();
    factory2->release();
}
} // namespace
