/*
 * A filter panel over instrument types: twelve tick boxes with type icons, plus an all key and a
 * none key stacked in one place. Every click ends in typeMaskChanged, which stores the new bit
 * mask, sets each tick box from it without notification and broadcasts a change message, so
 * listeners read getTypeMask afterwards. Tick boxes go through setTypeVisible, which derives the
 * new mask from the current one with typeMaskAfterToggle. Positions are fixed, so resized places
 * the same rectangles at any size.
 */
#include "presetmap/view/CInstSelectorComponent.h"

#include <utility>

#include "CorvexArtwork.h"

namespace corvex {

namespace {

// Each type's toggle, in code order; its text is the type's label (instrumentTypeLabel).
struct TypeRow {
    const char* name;
    const char* tooltip;
    const char* icon;
};
// Indexed by type code: row k names toggle k and icon k, so the rows must follow the type codes'
// order.
constexpr std::array<TypeRow, kInstrumentTypeCount> kRows{{
    {"none button", "Hide/Show Other Presets", "icn non"},
    {"pad button", "Hide/Show Pad Presets", "icn pad"},
    {"bass button", "Hide/Show Bass Presets", "icn bass"},
    {"lead button", "Hide/Show Lead Presets", "icn lead"},
    {"EFX button", "Hide/Show EFX Presets", "icn efx"},
    {"FM button", "Hide/Show FM Presets", "icn fm"},
    {"brass button", "Hide/Show Brass Presets", "icn brass"},
    {"percussive button", "Hide/Show Percussive Presets", "icn perc"},
    {"sequence button", "Hide/Show Sequence/Arp Presets", "icn seq"},
    {"strings button", "Hide/Show Strings Presets", "icn strings"},
    {"guitar button", "Hide/Show Guitar Presets", "icn guitar"},
    {"kbd button", "Hide/Show Keyboard Presets", "icn kbd"},
}};

// Fixed places, whatever the selector's size.
struct Bounds {
    int x, y, w, h;
};
constexpr Bounds kAllNone{42, 307, 38, 23};
// Row k sits 24 pixels below row k-1, so row 11 spans y 272..296, just above the all/none key at y
// 307. The icon, 12 pixels square at x 107 and y 14+24k, sits centred in the right end of its row.
constexpr Bounds toggleBounds(int row) { return {8, 8 + 24 * row, 112, 24}; }
constexpr Bounds iconBounds(int row) { return {107, 14 + 24 * row, 12, 12}; }

const juce::Colour kText{0xFFDCE0DF};
const juce::Colour kGround{0xFF292B2A};

juce::Image picture(const char* data, int size) { return juce::ImageCache::getFromMemory(data, size); }

void setUpImageButton(juce::ImageButton& button, const char* tooltip, const juce::Image& normal,
                      const juce::Image& down) {
    button.setTooltip(tooltip);
    button.setButtonText("new button");
    // Mouse-over shows the normal picture too; only a press shows the down one. The images rescale
    // with the button and keep their proportions.
    button.setImages(false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
}

void place(juce::Component& c, Bounds b) { c.setBounds(b.x, b.y, b.w, b.h); }

// Type k's icon, for every type.
template <size_t... K>
std::array<PresetMapButton, sizeof...(K)> typeIcons(std::index_sequence<K...>) {
    // Element K is made with K as its second argument, so icon k lines up with row k.
    return {{PresetMapButton(nullptr, static_cast<int>(K))...}};
}

} // namespace

CInstSelectorComponent::CInstSelectorComponent()
    : icons_(typeIcons(std::make_index_sequence<kInstrumentTypeCount>())) {
    setUpImageButton(all_, "Select all instrument types",
                     picture(CorvexArtwork::map_types_all_png, CorvexArtwork::map_types_all_pngSize),
                     picture(CorvexArtwork::map_types_all_down_png, CorvexArtwork::map_types_all_down_pngSize));
    setUpImageButton(none_, "Unselect all instrument types",
                     picture(CorvexArtwork::map_types_none_png, CorvexArtwork::map_types_none_pngSize),
                     picture(CorvexArtwork::map_types_none_down_png, CorvexArtwork::map_types_none_down_pngSize));
    // none_ is added after all_, so it lies in front while it is visible.
    for (juce::ImageButton* b : {&all_, &none_}) {
        b->addListener(this);
        addAndMakeVisible(*b);
    }
    for (int k = 0; k < kInstrumentTypeCount; ++k) {
        const TypeRow& row = kRows[static_cast<size_t>(k)];
        juce::ToggleButton& toggle = toggles_[static_cast<size_t>(k)];
        toggle.setButtonText(instrumentTypeLabel(k));
        toggle.setName(row.name);
        toggle.setTooltip(row.tooltip);
        // Every box starts ticked, matching typeMask_'s start value of all types.
        toggle.setToggleState(true, juce::dontSendNotification);
        toggle.setColour(juce::ToggleButton::textColourId, kText);
        // Type 0 keeps no explicit focus order; the others take their type number.
        if (k > 0) toggle.setExplicitFocusOrder(k);
        toggle.addListener(this);
        addAndMakeVisible(toggle);
    }
    for (int k = 0; k < kInstrumentTypeCount; ++k) {
        PresetMapButton& icon = icons_[static_cast<size_t>(k)];
        icon.setName(kRows[static_cast<size_t>(k)].icon);
        addAndMakeVisible(icon);
    }
    setSize(600, 400);
}

// The icons were given no listener, so only these buttons are detached.
CInstSelectorComponent::~CInstSelectorComponent() {
    all_.removeListener(this);
    none_.removeListener(this);
    for (auto& toggle : toggles_) toggle.removeListener(this);
}

void CInstSelectorComponent::paint(juce::Graphics& g) { g.fillAll(kGround); }

void CInstSelectorComponent::resized() {
    place(all_, kAllNone);
    place(none_, kAllNone);
    for (int k = 0; k < kInstrumentTypeCount; ++k) {
        place(toggles_[static_cast<size_t>(k)], toggleBounds(k));
        place(icons_[static_cast<size_t>(k)], iconBounds(k));
    }
}

void CInstSelectorComponent::buttonClicked(juce::Button* button) {
    // The none key lies over the all key: while it shows, a click clears every type; once hidden, the all key
    // beneath fills them again and brings it back.
    if (button == &all_) {
        none_.setVisible(true);
        typeMaskChanged(kAllInstrumentTypes);
        return;
    }
    if (button == &none_) {
        none_.setVisible(false);
        typeMaskChanged(0);
        return;
    }
    for (int k = 0; k < kInstrumentTypeCount; ++k)
        if (button == &toggles_[static_cast<size_t>(k)])
            setTypeVisible(k, button->getToggleState(), juce::ModifierKeys::currentModifiers.isShiftDown());
}

void CInstSelectorComponent::setTypeVisible(int type, bool shown, bool shift) {
    typeMaskChanged(typeMaskAfterToggle(typeMask_, type, shown, shift));
}

void CInstSelectorComponent::typeMaskChanged(int mask) {
    typeMask_ = mask;
    updateToggles();
    sendChangeMessage();
}

void CInstSelectorComponent::updateToggles() {
    for (int k = 0; k < kInstrumentTypeCount; ++k)
        toggles_[static_cast<size_t>(k)].setToggleState(typeInMask(typeMask_, k), juce::dontSendNotification);
}

} // namespace corvex
