/*
 * Shows preset names in an LCD list that acts as its own ListBox model. setResults copies the
 * names and redraws. A selection is passed to the page, which loads the preset, and a drag carries
 * a fixed description. The destructor detaches the model before the names go.
 */
#include "editor/presets/CorvanResultList.h"

#include "editor/presets/CorvanPresetPanelInterface.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

CorvanResultList::CorvanResultList(const juce::String& name, CorvanPresetPanelInterface* page)
    : CorvanLcdList(name), page_(page) {
    setModel(this);
}

CorvanResultList::~CorvanResultList() { setModel(nullptr); }

void CorvanResultList::setResults(const juce::StringArray& names) {
    names_ = names;
    updateContent();
    repaint();
}

void CorvanResultList::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    // A row outside names_ paints an empty string, because StringArray returns one for any index
    // out of range.
    lcdLook().drawRoundedBox(g, names_[row], width, height, selected, true);
}

void CorvanResultList::selectedRowsChanged(int lastRow) {
    // -1 means nothing is selected now, so the page is not told.
    if (lastRow != -1 && page_ != nullptr) page_->resultRowSelected(lastRow);
}

juce::var CorvanResultList::getDragSourceDescription(const juce::SparseSet<int>&) {
    return juce::String(kPresetDragDescription);
}

} // namespace corvex
