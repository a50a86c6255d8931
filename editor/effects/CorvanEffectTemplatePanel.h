// The frame every insert-effect editor shares: dry/wet and output knobs on the sides, the effect's bypass, the
// modulation slots (a value knob, a modulation source and its amount) and the grid the editors place their
// widgets on. Each widget binds chain 0's index folded to the panel's chain; the editor then folds it to the
// layer shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/effects/EffectSideColumns.h"
#include "instrument/params/ParameterIndex.h"
#include "widgets/CvnLcdButton.h"
#include "widgets/CvnLcdComboBox.h"
#include "widgets/CvnLcdKnob.h"
#include "widgets/MVGuiInterface.h"
#include "widgets/MVPanel.h"

namespace corvex {

// Where an insert editor's widget sits. Between the side columns lie two columns as wide as a slot (150), with
// equal gaps around them; down the panel, a widget sits a number of the editor's row gaps (the height its fixed
// rows leave, shared out equally) plus a fixed offset from the top, or in the middle.
struct InsertPlace {
    enum Across : std::uint8_t { kLeftColumn, kRightColumn, kMiddle };
    static constexpr int kMiddleRow = -1;

    Across across;
    int dx;   // from the column's left edge; from the middle of the panel
    int gaps; // row gaps above it, or kMiddleRow
    int dy;
    int width, height;
};

// An editor's row gap: (panel height - fixedHeight) / rowCount.
struct InsertRowGap {
    int fixedHeight, rowCount;
};

// Message thread only.
class CorvanEffectTemplatePanel : public MVPanel {
public:
    static constexpr int kSideWidth = kEffectSideWidth;
    static constexpr int kSlotWidth = 150;

    // Where the four widgets of a slot sit: the combo box and the value knob swap sides with the flag.
    struct SlotBounds {
        juce::Rectangle<int> label, value, source, amount;
    };
    static SlotBounds slotBounds(int x, int y, int width, int height, bool comboFirst);
    static juce::Rectangle<int> placeIn(const InsertPlace& place, InsertRowGap gap, int width, int height);

    // The modulation sources, in the order of their steps.
    static const juce::StringArray& modulationSourceNames();
    // A plain label at the given font height, without the inset the letter labels have no room for.
    static void styleLabel(juce::Label& label, float height,
                           juce::Justification justification = juce::Justification::centred);

    // A modulation slot of the effect, named for its label: number n binds the effect's n-th value, amount and
    // source. Made in an editor's member list, after the frame, it adds its widgets to the editor.
    class Slot {
    public:
        Slot(CorvanEffectTemplatePanel& panel, const char* name, int n);
        void place(const SlotBounds& b);

    private:
        juce::Label label_;
        CvnLcdKnob value_;
        CvnLcdComboBox source_;
        CvnLcdKnob amount_;
    };

    // A slot's place on the grid: its width and height are the slot's.
    struct SlotPlace {
        InsertPlace at;
        bool comboFirst;
    };

    // Bypass and first source are chain-0 indices of the concrete effect.
    CorvanEffectTemplatePanel(MVGuiInterface* gui, int chain, int bypassIndex, int firstSourceIndex);
    ~CorvanEffectTemplatePanel() override;
    CorvanEffectTemplatePanel(const CorvanEffectTemplatePanel&) = delete;
    CorvanEffectTemplatePanel& operator=(const CorvanEffectTemplatePanel&) = delete;

    void resized() override;

    int getChain() const { return chain_; }
    // 0 until the first layout, then the width of each side column.
    int getSideWidth() const { return sideWidth_; }
    // A chain-0 index as this panel's chain edits it.
    int folded(int index) const { return ParameterIndex::foldEffectIndex(chain_, index); }

protected:
    MVGuiInterface* getGui() const { return gui_; }
    // Slot i takes row i, widget i takes row i; from resized(), after the frame's own.
    template <size_t N>
    void placeSlots(InsertRowGap gap, const SlotPlace (&rows)[N], std::array<Slot, N>& slots) const {
        for (size_t i = 0; i < N; ++i) {
            const juce::Rectangle<int> r = placeIn(rows[i].at, gap, getWidth(), getHeight());
            slots[i].place(slotBounds(r.getX(), r.getY(), r.getWidth(), r.getHeight(), rows[i].comboFirst));
        }
    }
    template <size_t N>
    void placeWidgets(InsertRowGap gap, const InsertPlace (&rows)[N],
                      const std::array<juce::Component*, N>& widgets) const {
        for (size_t i = 0; i < N; ++i) widgets[i]->setBounds(placeIn(rows[i], gap, getWidth(), getHeight()));
    }

private:
    MVGuiInterface* const gui_;
    const int chain_;
    const int firstSourceIndex_;
    int sideWidth_ = 0;
    juce::Label dryWetLabel_;
    CvnLcdKnob dryWet_;
    CvnLcdButton bypass_;
    juce::Label outputLabel_;
    CvnLcdKnob output_;
};

} // namespace corvex
