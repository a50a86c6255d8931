/*
 * A 512-pixel morph pad with four snapshot slots at its compass points. setSnapshot fills a slot's
 * label, icon button and morph state. The mouse handlers pass the drag to CMorpherUtil's
 * beginMorph, continueMorph and endMorph, and each slot's button sends that slot's action message.
 * Slot places, captions and messages all come from kSlots, indexed by slot number, so labels_,
 * buttons_ and the morph positions stay aligned.
 */
#include "presetmap/view/CMorpherComponent.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "CorvexArtwork.h"
#include "widgets/PanelLayout.h"

namespace corvex {

namespace {

// One slot's fixed look: its morph position, its button and label rectangles, its caption text and
// box, the action message its button sends, and the names given to its label and button.
struct SlotLook {
    const char* name;
    MorphPoint position;
    PanelRect button;
    PanelRect label;
    const char* caption;
    PanelRect captionBox;
    const char* message;
    const char* labelName;
    const char* buttonName;
};

// Slots North, East, South, West; the player knows them as memories #2, #4, #3, #1.
constexpr SlotLook kSlots[kMorphSlots] = {
    {"North", {256, 32}, {240, 33, 32, 32}, {272, 72, 104, 16}, "Snap #2", {295, 55, 57, 14}, "FN", "snap2", "Preset Map btn2"},
    {"East", {480, 256}, {447, 240, 32, 32}, {360, 296, 104, 16}, "Snap #4", {403, 276, 57, 14}, "FE", "", "Preset Map btn4"},
    {"South", {256, 480}, {240, 447, 32, 32}, {128, 440, 104, 16}, "Snap #3", {151, 424, 57, 14}, "FS", "snap3", "Preset Map btn3"},
    {"West", {32, 256}, {34, 240, 32, 32}, {40, 224, 104, 16}, "Snap #1", {59, 204, 57, 14}, "FW", "snap1", "Preset Map btn1"},
};

const juce::Colour kCaption{0xFFDCE0DF};
constexpr float kTextHeight = 15.0f;
const char* const kNoPreset = "<no preset loaded>";

} // namespace

std::string snapshotDistanceReport(const std::array<const PresetMapRecord*, kMorphSlots>& records) {
    std::ostringstream text;
    // The classic locale writes distances with a point as the decimal separator, whatever the
    // user's locale.
    text.imbue(std::locale::classic());
    text << "\n\n\nCouple, Dist. carte\n";
    // Pairs are taken in order i<j: North-East, North-South, North-West, East-South, East-West,
    // South-West. A pair with an empty slot is skipped. With North at (0, 0) and East at (3, 4),
    // the line reads "North-East, 5".
    for (int i = 0; i < kMorphSlots - 1; ++i)
        for (int j = i + 1; j < kMorphSlots; ++j) {
            const PresetMapRecord* a = records[static_cast<size_t>(i)];
            const PresetMapRecord* b = records[static_cast<size_t>(j)];
            if (a == nullptr || b == nullptr) continue;
            const float dx = a->x - b->x;
            const float dy = a->y - b->y;
            text << kSlots[i].name << "-" << kSlots[j].name << ", " << std::sqrt(dx * dx + dy * dy) << "\n";
        }
    return text.str();
}

CMorpherComponent::CMorpherComponent(ISoundmapSupportBase& support)
    : support_(support),
      buttons_{{PresetMapButton(kSlots[0].buttonName), PresetMapButton(kSlots[1].buttonName),
                PresetMapButton(kSlots[2].buttonName), PresetMapButton(kSlots[3].buttonName)}} {
    for (size_t slot = 0; slot < labels_.size(); ++slot) {
        juce::Label& label = labels_[slot];
        label.setName(kSlots[slot].labelName);
        label.setText(kNoPreset, juce::dontSendNotification);
        label.setFont(juce::Font(kTextHeight, juce::Font::plain));
        label.setJustificationType(juce::Justification::centredLeft);
        label.setEditable(false, false, false);
        label.setWantsKeyboardFocus(false);
        label.setColour(juce::Label::textColourId, kCaption);
        label.setColour(juce::TextEditor::textColourId, juce::Colour(0xFF000000));
        label.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
        addAndMakeVisible(label);
    }
    for (PresetMapButton& button : buttons_) {
        button.addListener(this);
        addAndMakeVisible(button);
    }
    // An empty memory shows no button.
    for (PresetMapButton& button : buttons_) button.setVisible(false);
    background_ = juce::ImageCache::getFromMemory(CorvexArtwork::map_morpher_png, CorvexArtwork::map_morpher_pngSize);
    initMorpher(&support_, this);
    // Each slot's morph position is set after initMorpher, from the same table as its button and
    // label.
    for (int slot = 0; slot < kMorphSlots; ++slot) getMorph().setPosition(slot, kSlots[slot].position);
    setSize(kSize, kSize);
}

CMorpherComponent::~CMorpherComponent() {
    for (PresetMapButton& button : buttons_) button.removeListener(this);
}

void CMorpherComponent::setSnapshot(const PresetMapRecord* record, int slot) {
    // A null record or a slot outside 0..3 changes nothing.
    if (record == nullptr || slot < 0 || slot >= kMorphSlots) return;
    const size_t s = static_cast<size_t>(slot);
    labels_[s].setText(juce::String::fromUTF8(record->name), juce::dontSendNotification);
    buttons_[s].setType(record->type);
    buttons_[s].setVisible(true);
    // The preset data is built at this call, so the slot keeps the values of the preset that is
    // current now.
    getMorph().setSnapshot(slot, record, kSlots[s].position, support_.buildPresetData());
}

void CMorpherComponent::buttonClicked(juce::Button* button) {
    for (size_t slot = 0; slot < buttons_.size(); ++slot)
        if (button == &buttons_[slot]) sendActionMessage(kSlots[slot].message);
}

void CMorpherComponent::mouseDown(const juce::MouseEvent& e) { beginMorph(e); }

void CMorpherComponent::mouseDrag(const juce::MouseEvent& e) { continueMorph(e); }

void CMorpherComponent::mouseUp(const juce::MouseEvent&) { endMorph(); }

void CMorpherComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(0xFFFFFFFF));
    if (background_.isValid()) {
        g.setOpacity(1.0f);
        // The artwork is stretched to the full 512-pixel square, whatever its own size.
        g.drawImage(background_, 0, 0, kSize, kSize, 0, 0, background_.getWidth(), background_.getHeight());
    }
    g.setColour(kCaption);
    g.setFont(juce::Font(kTextHeight, juce::Font::plain));
    for (const SlotLook& slotLook : kSlots) {
        g.drawText(slotLook.caption, slotLook.captionBox.toRectangle(), juce::Justification::centred, true);
    }
    // Drawn last, so the path of the last morph lies above the background and the captions.
    paintLastMorphPath(g);
}

void CMorpherComponent::resized() {
    // Fixed places whatever the size: the morph positions do not move either.
    for (size_t slot = 0; slot < labels_.size(); ++slot) {
        labels_[slot].setBounds(kSlots[slot].label.toRectangle());
        buttons_[slot].setBounds(kSlots[slot].button.toRectangle());
    }
}

void CMorpherComponent::copySnapshotDistancesToClipboard() {
    // Each entry takes getRecord's result; a null entry drops that slot's pairs from the report.
    std::array<const PresetMapRecord*, kMorphSlots> records{};
    for (int slot = 0; slot < kMorphSlots; ++slot) records[static_cast<size_t>(slot)] = getMorph().getRecord(slot);
    // The report is converted from UTF-8 for the clipboard.
    juce::SystemClipboard::copyTextToClipboard(juce::String::fromUTF8(snapshotDistanceReport(records).c_str()));
}

} // namespace corvex
