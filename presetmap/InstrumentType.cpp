/*
 * Turns a program's type text into one of the map's twelve type codes through a fixed table, and
 * gives each code its selector label, list name and glow colour from arrays indexed by the code. A
 * code outside 0..11 gets an empty text or code 0's grey. typeMaskAfterToggle edits the bit set of
 * shown types.
 */
#include "presetmap/InstrumentType.h"

#include <array>

#include "presets/ProgramTypes.h"

namespace corvex {

namespace {

struct TypeName {
    std::string_view value;
    int16_t code;
};

namespace pt = programtype;
// One entry per program type, so Organ and Piano both give kTypeKeyboard; a text matching no entry
// falls through to 0 in instrumentTypeCode.
constexpr std::array<TypeName, pt::kAll.size()> kTypeNames{{
    {pt::kPad, kTypePad}, {pt::kBass, kTypeBass}, {pt::kLead, kTypeLead}, {pt::kEfx, kTypeEfx}, {pt::kFm, kTypeFm},
    {pt::kBrass, kTypeBrass}, {pt::kPercussive, kTypePercussive}, {pt::kSequence, kTypeSequence},
    {pt::kStrings, kTypeStrings}, {pt::kGuitar, kTypeGuitar}, {pt::kOrgan, kTypeKeyboard}, {pt::kPiano, kTypeKeyboard},
}};

struct TypeLabels {
    const char* selector;
    const char* list;
};

// In code order.
constexpr std::array<TypeLabels, kInstrumentTypeCount> kLabels{{
    {"Other", "Other"}, {"Pad", "Pad"}, {"Bass", "Bass"}, {"Lead", "Lead"}, {"EFX", "Efx"}, {"FM", "FM"},
    {"Brass", "Brass"}, {"Percussive", "Perc."}, {"Sequence", "Sequence"}, {"Strings", "Strings"},
    {"Guitar", "Guitar"}, {"Keyboard", "Keyboard"},
}};

// Channels become 0..1 fractions: rgb(255, 0, 0) gives {1, 0, 0}.
constexpr TypeColour rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

constexpr std::array<TypeColour, kInstrumentTypeCount> kColours{{
    rgb(50, 50, 50), rgb(9, 88, 9), rgb(23, 23, 106), rgb(122, 21, 21), rgb(25, 126, 126), rgb(46, 122, 84),
    rgb(45, 84, 122), rgb(144, 144, 46), rgb(156, 95, 34), rgb(120, 160, 80), rgb(72, 66, 132), rgb(143, 54, 121),
}};

} // namespace

int16_t instrumentTypeCode(std::string_view typeValue) {
    for (const TypeName& name : kTypeNames)
        if (name.value == typeValue) return name.code;
    return 0;
}

const char* instrumentTypeLabel(int type) {
    return type >= 0 && type < kInstrumentTypeCount ? kLabels[static_cast<size_t>(type)].selector : "";
}

const char* instrumentTypeListName(int type) {
    return type >= 0 && type < kInstrumentTypeCount ? kLabels[static_cast<size_t>(type)].list : "";
}

TypeColour instrumentTypeColour(int type) {
    return type >= 0 && type < kInstrumentTypeCount ? kColours[static_cast<size_t>(type)] : kColours[0];
}

// The type's bit is cleared, then set again only when shown: mask 7 with type 1 unticked gives 5,
// and ticked again gives 7. With shift, any mask gives 1 << type, here 2.
int typeMaskAfterToggle(int mask, int type, bool shown, bool shift) {
    if (type < 0 || type >= kInstrumentTypeCount) return mask;
    if (shift) return 1 << type;
    mask &= ~(1 << type);
    return shown ? mask | (1 << type) : mask;
}

} // namespace corvex
