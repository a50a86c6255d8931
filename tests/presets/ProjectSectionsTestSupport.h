// Project sections put together by hand, as another writer of the format would: preset files whose payload is
// the text their part plays, records of them, and large projects for the tests that time or cancel an import.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ManagerTestSupport.h"

namespace corvex::testing {

using Bytes = std::vector<uint8_t>;
using Records = std::vector<std::pair<std::string, Bytes>>;

inline Bytes presetBytes(const std::string& type, const std::string& id, const AttributeList& attributes,
                         const std::string& sound) {
    std::string header = "<" + type + "><PresetId ids=\"" + id + "\" name=\"" + id + "\"/>";
    for (const auto& [key, value] : attributes)
        header += "<PresetAttributes " + key + "=\"" + value + "\"/>";
    header += "</" + type + ">";
    return handMadeFile(header, 1, zlibDeflate(Bytes(sound.begin(), sound.end())));
}

inline void appendSection(Bytes& out, int id, const Records& records) {
    appendText(out, "PFM_start");
    appendInt32(out, id);
    appendInt32(out, static_cast<int32_t>(records.size()));
    for (const auto& [identifier, bytes] : records) {
        appendText(out, identifier);
        appendInt32(out, static_cast<int32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    appendText(out, "PFM_end");
}

// The patch section (id 2), then the program section (id 1).
inline Bytes projectSections(const Records& patches, const Records& programs) {
    Bytes sections;
    appendSection(sections, 2, patches);
    appendSection(sections, 1, programs);
    return sections;
}

// A patch playing upper and lower, as its record names them; it plays "multi <id>".
inline std::pair<std::string, Bytes> patchRecord(const std::string& id, const std::string& upper,
                                                 const std::string& lower) {
    return {id, presetBytes("CorvanMulti", id, {{"Program1", upper}, {"Program2", lower}, {"Mode", "Split"}},
                            "multi " + id)};
}

inline std::pair<std::string, Bytes> programRecord(const std::string& id) {
    return {id, presetBytes("CorvanProgram", id, {}, "prog " + id)};
}

// patchCount patches "J<n>", each playing two of programCount programs "Q<n>" that travel with them.
inline Bytes largeProject(int patchCount, int programCount) {
    Records patches, programs;
    for (int p = 0; p < programCount; ++p)
        programs.push_back(programRecord("Q" + std::to_string(p)));
    for (int n = 0; n < patchCount; ++n)
        patches.push_back(patchRecord("J" + std::to_string(n), "Q" + std::to_string(n % programCount),
                                      "Q" + std::to_string((n + 1) % programCount)));
    return zlibDeflate(projectSections(patches, programs));
}

} // namespace corvex::testing
