// Project files: the two sections as the filter managers write and read them, inside one zlib stream.
#include "presets/ProjectFile.h"

#include <iostream>

#include "presets/CorvanMultiFilterManager.h"
#include "presets/PresetPayload.h"

namespace corvex {

namespace projectfile {

// Refuses a name that is blank after trimming, longer than 128 characters, starts with a dot, or
// holds a slash, a backslash or any control character (below 0x20, or DEL); "My Set" passes, ".x"
// and "a/b" do not.
bool isPlainProjectName(const juce::String& name) {
    if (name.trim().isEmpty() || name.length() > 128 || name.startsWithChar('.') || name.containsAnyOf("/\\"))
        return false;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7F)
            return false;
    return true;
}

std::optional<juce::MemoryBlock> pack(CorvanMultiFilterManager& patches, const juce::String& project,
                                      juce::String* why) {
    // The project's members are the user patches whose project attribute equals project; their
    // programs are checked on disk before anything is compressed.
    const std::set<juce::String> members = patches.getUserPresetNames(CorvanMultiFilterManager::kProjectKey, project);
    const CorvanMultiFilterManager::ProgramsOnDisk programs = patches.getProgramsOnDisk(members);
    if (programs.fault != nullptr) {
        // An empty missingProgram means the patch's own file is unreadable; otherwise it names the
        // program the patch plays that is gone from the library.
        const juce::String patch = "\"" + programs.fault->getName() + "\"";
        const juce::String words =
            programs.missingProgram.isEmpty()
                ? "the file of its patch " + patch + " cannot be read"
                : "its patch " + patch + " plays the program \"" + programs.missingProgram +
                      "\", which is no longer in the library";
        std::cerr << "Project \"" << project << "\": " << words << ", not exported\n";
        if (why != nullptr)
            *why = words;
        return std::nullopt;
    }
    juce::MemoryOutputStream packed;
    bool written = false;
    {
        // zlib's own format (window bits 15), at its default level; the stream is finished when it is deleted.
        juce::GZIPCompressorOutputStream zlib(packed, -1);
        written = patches.saveState(members, zlib);
    }
    // A failed saveState leaves a partial stream in packed, which is dropped here.
    if (!written) {
        std::cerr << "Project \"" << project << "\": a preset's file cannot be read, not exported\n";
        if (why != nullptr)
            *why = "the file of one of its presets cannot be read";
        return std::nullopt;
    }
    return packed.getMemoryBlock();
}

std::optional<std::vector<uint8_t>> unpack(const void* data, size_t size) {
    // Starts as kDamaged, so the message reads "not a whole zlib stream" unless decompressPayload
    // reports kTooLarge.
    PayloadFault fault = PayloadFault::kDamaged;
    std::optional<std::vector<uint8_t>> plain = decompressPayload(static_cast<const uint8_t*>(data), size, &fault);
    if (!plain)
        std::cerr << "Project file: " << (fault == PayloadFault::kTooLarge ? "unpacks too large" : "not a whole zlib stream")
                  << ", nothing imported\n";
    return plain;
}

bool import(CorvanMultiFilterManager& patches, const void* data, size_t size, const juce::String& project) {
    const std::optional<std::vector<uint8_t>> plain = unpack(data, size);
    if (!plain)
        return false;
    // False keeps no copy: the stream reads plain in place, and plain outlives it within this
    // call.
    juce::MemoryInputStream sections(plain->data(), plain->size(), false);
    return patches.importProject(sections, project);
}

} // namespace projectfile

} // namespace corvex
