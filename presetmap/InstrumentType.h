// The twelve instrument types the map tells apart, from a program's "Type", and the colour of each.
#pragma once

#include <cstdint>
#include <string_view>

namespace corvex {

// The map's type codes: one a program type, but Organ and Piano share kTypeKeyboard (drawn alike); kTypeOther
// for any other value or none.
enum InstrumentTypeCode : int16_t {
    kTypeOther, kTypePad, kTypeBass, kTypeLead, kTypeEfx, kTypeFm, kTypeBrass, kTypePercussive, kTypeSequence,
    kTypeStrings, kTypeGuitar, kTypeKeyboard
};
constexpr int kInstrumentTypeCount = 12;

// The code of a program's "Type" value.
int16_t instrumentTypeCode(std::string_view typeValue);

// What the selector calls a type ("Other" ... "Keyboard"), and the shorter name the list shows ("Perc.");
// empty for a code outside 0..11.
const char* instrumentTypeLabel(int type);
const char* instrumentTypeListName(int type);

// A set of instrument types: bit t for type t.
constexpr int kAllInstrumentTypes = (1 << kInstrumentTypeCount) - 1;

constexpr bool typeInMask(int mask, int type) {
    return type >= 0 && type < kInstrumentTypeCount && (mask & (1 << type)) != 0;
}

// The set after the player ticks (shown) or unticks one type; with Shift held, that type alone.
int typeMaskAfterToggle(int mask, int type, bool shown, bool shift);

struct TypeColour {
    float red, green, blue;
};

// The background's glow colour of a type code; code 0's grey for a code outside 0..11.
TypeColour instrumentTypeColour(int type);

} // namespace corvex
