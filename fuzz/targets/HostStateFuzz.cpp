// The state a host hands back to the instrument: the page value, then the patch and both layers' sections
// with their preset identifiers, sounds and filter columns, read against the real preset library after each
// predecessor's effects, and played.
#include "fuzz/FuzzSupport.h"
#include "instrument/CorvanAudioFilter.h"

using namespace corvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CorvanAudioFilter& instrument = fuzz::libraryInstrument();
    // Every input starts from the state the instrument had before the first one.
    static const juce::MemoryBlock initial = [&instrument] {
        juce::MemoryBlock block;
        instrument.getStateInformation(block);
        return block;
    }();

    for (int p = 0; p < fuzz::kPredecessorCount; ++p) {
        fuzz::playPredecessor(instrument, p);
        instrument.setStateInformation(data, static_cast<int>(size));
        fuzz::deliverMessages();
        for (int b = 0; b < 3; ++b) fuzz::renderBlock(instrument);
        // What was taken is written out again, as the host's next save would.
        juce::MemoryBlock written;
        instrument.getStateInformation(written);

        instrument.setStateInformation(initial.getData(), static_cast<int>(initial.getSize()));
        fuzz::deliverMessages();
    }
    return 0;
}
