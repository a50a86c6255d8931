// The values a program's "Type" takes, as preset files store them and the filters offer them.
#pragma once

#include <array>

namespace corvex::programtype {

inline constexpr const char* kBass = "Bass";
inline constexpr const char* kBrass = "Brass";
inline constexpr const char* kEfx = "Efx";
inline constexpr const char* kFm = "Fm";
inline constexpr const char* kGuitar = "Guitar";
inline constexpr const char* kLead = "Lead";
inline constexpr const char* kOrgan = "Organ";
inline constexpr const char* kPad = "Pad";
inline constexpr const char* kPercussive = "Percussive";
inline constexpr const char* kPiano = "Piano";
inline constexpr const char* kSequence = "Sequence";
inline constexpr const char* kStrings = "Strings";

// In the order the filters list them.
inline constexpr std::array<const char*, 12> kAll{kBass,  kBrass, kEfx,        kFm,    kGuitar,   kLead,
                                                  kOrgan, kPad,   kPercussive, kPiano, kSequence, kStrings};

} // namespace corvex::programtype
