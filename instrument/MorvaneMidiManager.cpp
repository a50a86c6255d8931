// The instrument's MIDI input: channel filter, clock tempo, on-screen notes, controller map and notices.
#include "instrument/MorvaneMidiManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "instrument/MidiMenus.h"
#include "instrument/MidiPrefsFile.h"
#include "instrument/midi/ReceiveFilter.h"

namespace corvex {

namespace {
// Velocity of every on-screen note; sendNote packs it into the queued word, but the block rebuilds
// the bytes from this constant rather than from the word.
constexpr uint8_t kScreenVelocity = 64;
} // namespace

// The core shares the filter's edit lock, so controller writes it makes and table reads under that
// lock exclude each other.
MorvaneMidiManager::MorvaneMidiManager(MidiManagerOwner& owner, std::mutex& editLock)
    : owner_(owner), core_(editLock, owner) {
    startTimer(kTimerMs);
}

MorvaneMidiManager::~MorvaneMidiManager() { stopTimer(); }

// Runs once per block on the audio thread. The screen keyboard's notes go first at sample 0. A
// first pass over the input counts sound endings so room is reserved for them, and a second pass
// adds the events. samplesSeen_ only advances at the end, so clocks get absolute sample stamps: a
// clock at position 10 in the third 512-sample block is stamped 1034.
void MorvaneMidiManager::processMidiBuffer(const juce::MidiBuffer& incoming, int numSamples) {
    core_.beginBlock();
    blockEvents_.clear();

    // The keyboard on screen plays whatever the receive channel, always on channel 1. Its ring holds
    // fewer notes than the block has room for, so these are never dropped.
    uint32_t word = 0;
    while (noteRing_.pop(word)) {
        // Low byte is the status (0x90 or 0x80), next byte the note, masked to 7 bits; only 0x90
        // is reported as on.
        const uint8_t bytes[3] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>((word >> 8) & 0x7F),
                                  kScreenVelocity};
        // A note the block could not hold is not reported to listeners.
        if (blockEvents_.add(bytes, 3, 0))
            core_.pushEvent({MidiEventType::Note, 0, bytes[1], bytes[0] == 0x90 ? 1 : 0});
    }

    // Whatever ends a sound is counted first, so that a block crowded with controllers keeps room for it.
    const int channel = channel_.load(std::memory_order_relaxed);
    int endings = 0;
    // Uses the same size, channel and ending tests as a real add, so the reserved count matches
    // what the second pass will add.
    for (const juce::MidiMessageMetadata meta : incoming)
        if (meta.numBytes >= 1 && meta.numBytes <= BoundedMidiBuffer::kMaxEventBytes &&
            passesReceiveChannel(channel, meta.data[0]) && BoundedMidiBuffer::endsSound(meta.data, meta.numBytes))
            ++endings;
    blockEvents_.reserveForEndings(endings);

    bool added = false;
    for (const juce::MidiMessageMetadata meta : incoming) {
        if (meta.numBytes < 1)
            continue;
        const uint8_t* d = meta.data;
        const uint8_t status = d[0];
        // Data bytes are masked to 7 bits and read as 0 when the message is shorter.
        const uint8_t d1 = meta.numBytes > 1 ? (d[1] & 0x7F) : 0;
        const uint8_t d2 = meta.numBytes > 2 ? (d[2] & 0x7F) : 0;
        if (!passesReceiveChannel(channel, status))
            continue;
        const IncomingAction action = classifyIncoming(status, d1);
        if (action == IncomingAction::Clock) {
            // Clocks never reach the block events; the tempo tracker alone consumes them.
            tempo_.clock(samplesSeen_ + meta.samplePosition);
            continue;
        }
        // The clock after a Start or Continue is timed on its own, never across the pause before it.
        if (status == 0xFA || status == 0xFB)
            tempo_.restart();
        // A dropped event is not shown either: the keyboard on screen must not light a note nobody hears.
        if (action == IncomingAction::Drop || !blockEvents_.add(d, meta.numBytes, meta.samplePosition))
            continue;
        added = true;
        switch (action) {
        case IncomingAction::Note:
            // A note-on with velocity 0 is reported as an off, as any other status with a Note
            // action is.
            core_.pushEvent({MidiEventType::Note, 0, d1, ((status & 0xF0) == 0x90 && d2 > 0) ? 1 : 0});
            break;
        case IncomingAction::PitchWheel:
            // 14-bit value, first data byte low: centre (0x00, 0x40) gives 8192, which deliver
            // divides by 16384 to 0.5.
            core_.pushEvent({MidiEventType::PitchWheel, 0, d1 | (d2 << 7), 0});
            break;
        case IncomingAction::AllNotesOff:
            // Note -1 tells listeners every note went off.
            core_.pushEvent({MidiEventType::Note, 0, -1, 0});
            break;
        case IncomingAction::Clock:
        case IncomingAction::Drop:
        case IncomingAction::PassOn:
        case IncomingAction::ControlChange:
            break;
        }
    }
    // At most one activity notice per block, and only when an event was actually added.
    if (added)
        core_.pushEvent({MidiEventType::Activity, 0, 0, 0});
    samplesSeen_ += numSamples;
}

void MorvaneMidiManager::setChannel(int channel) {
    // Values outside 0..16 are ignored and the channel stays as it was.
    if (channel >= 0 && channel <= 16)
        channel_.store(channel, std::memory_order_relaxed);
}

int MorvaneMidiManager::sendNote(int note, bool on, float /*velocity*/) {
    // Returns 1 when queued, 0 for an out-of-range note or a full ring.
    if (note < 0 || note > 127)
        return 0;
    const uint32_t word = (on ? 0x90u : 0x80u) | (static_cast<uint32_t>(note) << 8) |
                          (static_cast<uint32_t>(kScreenVelocity) << 16);
    return noteRing_.push(word) ? 1 : 0;
}

// The core's notices are delivered at once on the calling thread, not queued.
void MorvaneMidiManager::assignController(int controller, int index) { deliver(core_.assignController(controller, index)); }

void MorvaneMidiManager::clearParameterController(int index) { deliver(core_.clearParameterController(index)); }

// Hands every event the core has queued to deliver, in the order popped.
void MorvaneMidiManager::drainEvents() {
    MidiEvent e;
    while (core_.popEvent(e))
        deliver(e);
}

void MorvaneMidiManager::deliver(const MidiNotices& notices) {
    for (int i = 0; i < notices.count; ++i)
        deliver(notices.events[static_cast<size_t>(i)]);
}

void MorvaneMidiManager::deliver(const MidiEvent& e) {
    switch (e.type) {
    case MidiEventType::Activity:
        listeners_.call([](MorvaneMidiManagerListener& l) { l.midiActivity(); });
        break;
    case MidiEventType::ControllerAssigned:
        listeners_.call([&](MorvaneMidiManagerListener& l) { l.controllerAssignmentChanged(e.index, e.a); });
        break;
    case MidiEventType::ControllerRemoved:
        listeners_.call([&](MorvaneMidiManagerListener& l) { l.controllerAssignmentChanged(e.index, -1); });
        break;
    case MidiEventType::LearnedControllerMoved:
        // Scales the controller byte to 0..1: 127 gives 1.0, 64 about 0.504.
        owner_.notifyEditorOfMidiParameter(e.index, static_cast<float>(e.a) / 127.0f);
        break;
    case MidiEventType::Note:
        listeners_.call([&](MorvaneMidiManagerListener& l) { l.midiNoteChanged(e.a, e.b); });
        break;
    case MidiEventType::PitchWheel:
        listeners_.call([&](MorvaneMidiManagerListener& l) { l.midiValueChanged(static_cast<float>(e.a) / 16384.0f); });
        break;
    }
}

juce::PopupMenu MorvaneMidiManager::makeChannelMenu(juce::LookAndFeel* lookAndFeel) const {
    juce::PopupMenu menu;
    menu.setLookAndFeel(lookAndFeel);
    const int ticked = channelMenuItemFor(getChannel());
    // Item ids: 1 is "All", channel n is n + 1, so channel 16 is item 17.
    menu.addItem(1, "All", true, ticked == 1);
    for (int ch = 1; ch <= 16; ++ch)
        menu.addItem(ch + 1, juce::String(ch), true, ticked == ch + 1);
    return menu;
}

int MorvaneMidiManager::showChannelMenu(juce::LookAndFeel* lookAndFeel) {
    setChannel(channelAfterMenu(makeChannelMenu(lookAndFeel).show(), getChannel()));
    return getChannel();
}

void MorvaneMidiManager::showControllerMenu(int index) {
    if (index < 0)
        return;
    juce::PopupMenu menu;
    const int ticked = controllerMenuItemFor(getParameterController(index));
    // Item 1 is "none" and controller c is item c + 2, so 0..127 are items 2..129.
    menu.addItem(1, "none", true, ticked == 1);
    for (int c = 0; c <= 127; ++c)
        menu.addItem(c + 2, juce::String(c), true, ticked == c + 2);
    // An empty result leaves the assignment untouched.
    if (const std::optional<int> controller = controllerFromMenu(menu.show()))
        assignController(*controller, index);
}

bool MorvaneMidiManager::loadFromFile(const juce::File& file) {
    const std::optional<MidiPrefs> prefs = loadMidiPrefs(file);
    // On failure the channel and map keep their current values; the filter's initialise then sets
    // the default map.
    if (!prefs)
        return false;
    setChannel(prefs->channel);
    core_.loadMap(prefs->entries);
    return true;
}

bool MorvaneMidiManager::saveToFile(const juce::File& file) {
    MidiPrefs prefs;
    prefs.channel = getChannel();
    prefs.entries = core_.mapSnapshot();
    // Names come from the owner, so rows without a name are written with whatever it answers.
    return saveMidiPrefs(file, prefs, [this](int index) { return owner_.getParameterName(index); });
}

} // namespace corvex
