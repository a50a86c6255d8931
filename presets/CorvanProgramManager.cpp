// The programs: single-layer sounds in ".cvp" files, shared by the Lower and the Upper layer.
#include "presets/CorvanProgramManager.h"

#include "presets/ProgramTypes.h"

namespace corvex {

namespace {

using Keys = MorvaneAttributeKeyRegistry;

} // namespace

// Built once, on first use, from programtype::kAll; every later call returns the same array, and
// its order is the order in which makeRegistry adds the "Type" values.
const juce::StringArray& CorvanProgramManager::typeValues() {
    static const juce::StringArray values(programtype::kAll.data(), static_cast<int>(programtype::kAll.size()));
    return values;
}

// "Agressive" is spelt as stored files and filters already carry it.
const juce::StringArray& CorvanProgramManager::characteristicValues() {
    // Kept in alphabetical order; makeRegistry adds these values to "Characteristics" in this
    // order.
    static const juce::StringArray values{"Acid",  "Agressive", "Ambient", "Bizarre", "Bright", "Complex",
                                          "Dark",  "Digital",   "Ensemble", "Funky",  "Hard",   "Long",
                                          "Noise", "Quiet",     "Short",   "Simple",  "Soft",   "Soundtrack"};
    return values;
}

// "Type" is registered as a single-valued, stored filter category, while "Characteristics" is also
// multi-valued, so a program can carry several of the listed values at once.
MorvaneAttributeKeyRegistry CorvanProgramManager::makeRegistry() {
    MorvaneAttributeKeyRegistry registry;
    registry.registerAttributeKey("Type", Keys::kFilterCategory | Keys::kStored, 0);
    for (const juce::String& value : typeValues())
        registry.addAttributeValue("Type", value);
    registry.registerAttributeKey("Characteristics", Keys::kMultiValued | Keys::kFilterCategory | Keys::kStored, 1);
    for (const juce::String& value : characteristicValues())
        registry.addAttributeValue("Characteristics", value);
    return registry;
}

// Every program file uses the "CorvanProgram" type name and the ".cvp" extension, and a new
// program takes the name "New_Prog".
CorvanProgramManager::CorvanProgramManager(const MorvaneFindFolder& folder) : MorvanePresetManager(0, folder) {
    initialise("CorvanProgram", ".cvp", "New_Prog", makeRegistry());
}

} // namespace corvex
