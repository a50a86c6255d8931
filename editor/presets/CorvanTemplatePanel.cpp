/*
 * Provides the browsing page shared by the program and patch pages: two filter columns, each with
 * a caption, a key box, a filter list and an "All" button, plus four tool buttons and a result
 * list. bindFilterManager creates the filter lists and starts listening, and until it runs
 * filterLists_ and filters_ are null, so most methods return early. The user's key, value and row
 * choices go to the filter manager, whose notifications in presetFilterChanged refresh the lists
 * and results. Subclasses supply the new, save, save-as and delete actions and what to do when the
 * current preset changes.
 */
#include "editor/presets/CorvanTemplatePanel.h"

#include <algorithm>

#include "editor/ModalCalls.h"
#include "presets/MorvanePresetFilterManager.h"
#include "widgets/CorvanLookAndFeel.h"

namespace corvex {

namespace {
constexpr int kRowTop = 10, kKeyTop = 24, kListTop = 48, kBarHeight = 14;
constexpr int kToolSize = 24, kToolStep = 39, kResultsTop = 44;
const char* const kCaptionNames[] = {"Filter 1 Label", "Filter 2 Label"};
const char* const kCaptionTexts[] = {"Filter 1:", "Filter 2:"};
const char* const kKeyBoxNames[] = {"Filter 1", "Filter 2"};
} // namespace

CorvanTemplatePanel::Layout CorvanTemplatePanel::layoutFor(int width, int height) {
    // The width is split into 22 units. With width 440, u is 20, five is 100, the columns start at
    // 20 and 140, and the tools start at 260.
    const int u = width / 22;
    const int five = static_cast<int>(5.0 * u);
    const int columnX[kColumns] = {u, five + 2 * u};
    Layout layout;
    for (size_t c = 0; c < kColumns; ++c) {
        layout.captions[c] = {columnX[c], kRowTop, five, kBarHeight};
        layout.keyBoxes[c] = {columnX[c], kKeyTop, five, kBarHeight};
        // A list starts at 48 and is height - 67 tall, so it ends at height - 19, where the "All"
        // button begins.
        layout.filterLists[c] = {columnX[c], kListTop, five, height - 67};
        layout.allButtons[c] = {columnX[c], height - 19, five, kBarHeight};
    }
    const int toolsX = 2 * five + 3 * u;
    // The tools are 24 pixels square and 39 apart, so they sit 15 pixels apart and span 141
    // pixels.
    layout.newButton = {toolsX, kRowTop, kToolSize, kToolSize};
    layout.saveButton = layout.newButton.translated(kToolStep, 0);
    layout.saveAsButton = layout.newButton.translated(2 * kToolStep, 0);
    layout.deleteButton = layout.newButton.translated(3 * kToolStep, 0);
    // The results end 10 pixels above the bottom edge: 44 + (height - 54).
    layout.results = {toolsX, kResultsTop, static_cast<int>(8.0 * u), height - 54};
    return layout;
}

CorvanTemplatePanel::CorvanTemplatePanel(MVGuiInterface* gui)
    : newButton_("NewButton", gui),
      saveButton_("SaveButton", gui),
      saveAsButton_("SaveAsButton", gui),
      deleteButton_("DeleteButton", gui),
      results_("Results:", this) {
    CorvanLookAndFeel* look = CorvanLookAndFeel::getInstance();
    setLookAndFeel(look);
    for (juce::Button* tool : std::initializer_list<juce::Button*>{&newButton_, &saveButton_, &saveAsButton_,
                                                                  &deleteButton_}) {
        tool->addListener(this);
        addAndMakeVisible(*tool);
    }
    for (size_t c = 0; c < kColumns; ++c) {
        allButtons_[c].setName("All");
        allButtons_[c].setButtonText("All");
        allButtons_[c].addListener(this);
        addAndMakeVisible(allButtons_[c]);
    }
    for (size_t c = 0; c < kColumns; ++c) {
        captions_[c].setName(kCaptionNames[c]);
        captions_[c].setText(kCaptionTexts[c], juce::dontSendNotification);
        captions_[c].setFont(juce::Font(static_cast<float>(look->getDefaultFontHeight())));
        captions_[c].setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(captions_[c]);
    }
    for (size_t c = 0; c < kColumns; ++c) {
        keyBoxes_[c].setName(kKeyBoxNames[c]);
        // Id 1 is "no filter". It is the first item and selected silently, so the key boxes start
        // unfiltered.
        keyBoxes_[c].addItem(kNoFilter, 1);
        keyBoxes_[c].addListener(this);
        keyBoxes_[c].setSelectedId(1, juce::dontSendNotification);
        addAndMakeVisible(keyBoxes_[c]);
    }
    addAndMakeVisible(results_);
}

CorvanTemplatePanel::~CorvanTemplatePanel() {
    // The page listens only once a manager is bound.
    if (filters_ != nullptr) filters_->removeListener(this);
    // The shared look and feel is detached before the page goes.
    setLookAndFeel(nullptr);
}

void CorvanTemplatePanel::bindFilterManager(MorvanePresetFilterManager* filters) {
    filters_ = filters;
    MorvanePresetManager* manager = filters->getPresetManager();
    juce::StringArray keys, indexed;
    manager->getAttributeKeys(keys);
    manager->getIndexedKeys(indexed);
    std::array<int, kColumns> columnItem{-1, -1};
    for (int i = 0; i < keys.size(); ++i) {
        const juce::String& key = keys[i];
        // Keys without flag bit 2 are never offered.
        if (!manager->getAttributeFlagBit2(key)) continue;
        // Ids follow the key's place among all keys, so that a key keeps its id whatever is listed.
        const int id = i + 2;
        for (size_t c = 0; c < kColumns; ++c) {
            keyBoxes_[c].addItem(key, id);
            if (!indexed.contains(key))
                keyBoxes_[c].setItemEnabled(id, false);
            else if (key == filters->getColumnKey(static_cast<int>(c)))
                columnItem[c] = id;
        }
    }
    for (size_t c = 0; c < kColumns; ++c) {
        filterLists_[c] = std::make_unique<CorvanFilterList>("See only:", filters, static_cast<int>(c));
        addAndMakeVisible(*filterLists_[c]);
    }
    // The new lists are placed before they are filled.
    resized();
    for (int c = 0; c < kColumns; ++c) fillFilterList(c);
    refreshResults();
    filters->addListener(this);
    updateButtonStates();
    for (size_t c = 0; c < kColumns; ++c)
        if (columnItem[c] != -1) keyBoxes_[c].setSelectedId(columnItem[c], juce::sendNotificationSync);
}

void CorvanTemplatePanel::refreshResults() {
    if (filters_ == nullptr) return;
    juce::StringArray names;
    filters_->getPresetDisplayNames(names);
    results_.setResults(names);
    // Selecting the current preset's row goes through showResultRow, so it is not loaded again.
    showResultRow(filters_->indexOfPreset(filters_->getCurrentPreset()));
}

void CorvanTemplatePanel::showResultRow(int row) {
    if (row == -1) {
        results_.deselectAllRows();
        return;
    }
    if (results_.getSelectedRow() == row) return;
    // The row shows the preset already current: selecting it must not load it again.
    updatingSelection_ = true;
    results_.selectRow(row);
    updatingSelection_ = false;
}

void CorvanTemplatePanel::selectFilterKey(int filterIndex) {
    if (filters_ == nullptr) return;
    const juce::String key = filters_->getFilterText(filterIndex);
    juce::ComboBox& box = keyBoxes_[static_cast<size_t>(filterIndex)];
    if (key.isEmpty()) {
        // An empty key shows item 0, which is the "no filter" entry.
        box.setSelectedItemIndex(0, juce::dontSendNotification);
        return;
    }
    int found = -1;
    for (int item = 0; item < box.getNumItems() && found == -1; ++item)
        if (box.getItemText(item) == key) found = item;
    if (found == -1)
        box.setSelectedId(0, juce::dontSendNotification);
    else
        box.setSelectedItemIndex(found, juce::dontSendNotification);
}

void CorvanTemplatePanel::fillFilterList(int filterIndex) {
    CorvanFilterList* list = getFilterList(filterIndex);
    if (filters_ == nullptr || list == nullptr) return;
    const juce::String key = filters_->getFilterText(filterIndex);
    list->clear();
    if (key.isNotEmpty() && key != kNoFilter) {
        juce::StringArray all, used;
        filters_->getPresetManager()->getAttributeValueList(key, all);
        filters_->getPresetManager()->getUsedAttributeValues(key, used);
        // Every value of the key is listed, and the ones some preset holds are marked as used.
        for (const juce::String& value : all) list->setRowUsed(list->addValue(value), used.contains(value));
    }
    // This is asked even when the list was left empty.
    list->selectFilterValues();
}

void CorvanTemplatePanel::refreshUsedMarks() {
    for (int c = 0; c < kColumns; ++c) {
        CorvanFilterList* list = getFilterList(c);
        if (list == nullptr) continue;
        // The key is read from the box rather than from the manager. No key gives empty lists.
        const juce::String key = keyBoxes_[static_cast<size_t>(c)].getText();
        juce::StringArray all, used;
        if (key.isNotEmpty() && key != kNoFilter) {
            filters_->getPresetManager()->getAttributeValueList(key, all);
            filters_->getPresetManager()->getUsedAttributeValues(key, used);
        }
        list->replaceValues(all, used);
    }
}

void CorvanTemplatePanel::updateButtonStates() {
    MorvanePreset* current = filters_ != nullptr ? filters_->getCurrentPreset() : nullptr;
    const bool user = current != nullptr && current->isUserPreset();
    // Only user presets can be saved in place or deleted. New and Save As stay enabled.
    saveButton_.setEnabled(user);
    deleteButton_.setEnabled(user);
}

void CorvanTemplatePanel::revealCurrentPreset() {
    if (filters_ == nullptr) return;
    MorvanePreset* current = filters_->getCurrentPreset();
    // A current preset already among the results needs nothing more.
    if (filters_->indexOfPreset(current) != -1) return;
    for (size_t c = 0; c < kColumns; ++c)
        if (keyBoxes_[c].getText() != kNoFilter && filterLists_[c] != nullptr) filterLists_[c]->clearFilter();
    showResultRow(filters_->indexOfPreset(current));
}

void CorvanTemplatePanel::selectAnotherPreset(int row) {
    // The list is marked dirty so the count below leaves out the deleted preset.
    filters_->markListDirty();
    const int count = filters_->getNumPresets();
    // The same row is kept when it still exists. If the last of 5 was deleted (row 4), the count
    // is 4 and row 3 is chosen. An empty list falls back to the manager's default preset.
    MorvanePreset* next = count > 0 ? filters_->getPreset(std::clamp(row, 0, count - 1))
                                    : filters_->getPresetManager()->getDefaultPreset();
    if (next != nullptr) filters_->setCurrentPreset(next, false);
}

void CorvanTemplatePanel::giveColumnValues(MorvanePreset* preset) {
    if (preset == nullptr) return;
    for (size_t c = 0; c < kColumns; ++c) {
        const juce::String key = keyBoxes_[c].getText();
        // The bank column is never written to the preset.
        if (key.isEmpty() || key == kNoFilter || key == MorvanePreset::kBankKey || filterLists_[c] == nullptr)
            continue;
        const juce::StringArray chosen = filterLists_[c]->getSelectedValues();
        // Nothing chosen leaves the attribute as the preset was made (a patch keeps its key mode).
        if (!chosen.isEmpty()) preset->setAttribute(key, chosen[0], true);
    }
}

void CorvanTemplatePanel::resultRowSelected(int row) {
    // This is skipped while the page is selecting a row itself.
    if (updatingSelection_ || filters_ == nullptr) return;
    if (MorvanePreset* preset = filters_->getPreset(row)) filters_->setCurrentPreset(preset, false);
}

void CorvanTemplatePanel::presetFilterChanged(int id, int value, int, void*) {
    // For column events, value is the column index. For current-preset events, value is a filter
    // manager id.
    const bool column = value >= 0 && value < kColumns;
    switch (id) {
    case MorvanePresetFilterManager::kCriteriaChanged:
        if (column && getFilterList(value) != nullptr) getFilterList(value)->selectFilterValues();
        refreshResults();
        break;
    case MorvanePresetManager::kRenamed:
    case MorvanePresetManager::kAdded:
    case MorvanePresetManager::kReverted:
    case MorvanePresetManager::kSaved:
    case MorvanePresetManager::kLoaded:
        refreshResults();
        break;
    case MorvanePresetManager::kChanged:
        refreshUsedMarks();
        break;
    case MorvanePresetFilterManager::kCurrentPresetChanged:
        // Button states follow only this page's manager, yet currentPresetChanged runs for any
        // manager.
        if (filters_ != nullptr && value == filters_->getId()) updateButtonStates();
        currentPresetChanged();
        break;
    case MorvanePresetFilterManager::kPresetRefused:
        // The row chosen names a preset that did not load: the row of the one still playing is shown again.
        if (filters_ != nullptr && value == filters_->getId())
            showResultRow(filters_->indexOfPreset(filters_->getCurrentPreset()));
        break;
    case MorvanePresetManager::kDeleted:
        refreshResults();
        // A deletion can leave values unused, so both lists are rebuilt.
        fillFilterList(0);
        fillFilterList(1);
        break;
    case MorvanePresetFilterManager::kFilterTextSet:
        if (column) {
            selectFilterKey(value);
            fillFilterList(value);
        }
        break;
    default:
        break;
    }
}

void CorvanTemplatePanel::buttonClicked(juce::Button* button) {
    if (button == &newButton_)
        newPreset();
    else if (button == &saveButton_)
        save();
    else if (button == &saveAsButton_)
        saveAs();
    else if (button == &deleteButton_)
        deleteSelected();
    for (size_t c = 0; c < kColumns; ++c)
        if (button == &allButtons_[c] && filterLists_[c] != nullptr) filterLists_[c]->clearFilter();
}

void CorvanTemplatePanel::comboBoxChanged(juce::ComboBox* box) {
    // The key's menu has just closed: what it covered is painted before the lists change.
    deliverWaitingWindowEvents();
    if (filters_ == nullptr) return;
    // Any box other than the first is column 1.
    const int i = box == &keyBoxes_[0] ? 0 : 1;
    const juce::String key = box->getText();
    if (key == kNoFilter) {
        // "No filter" clears both the key and its chosen values.
        filters_->setFilterText(i, {});
        filters_->setFilterValues(i, {});
        return;
    }
    // Values chosen under another key would filter this key by words it never holds, hiding every preset.
    const bool keyChanged = filters_->getFilterText(i) != key;
    filters_->setFilterText(i, key);
    // Choosing the same key again keeps its values.
    if (keyChanged) filters_->setFilterValues(i, {});
}

void CorvanTemplatePanel::resized() {
    const Layout layout = layoutFor(getWidth(), getHeight());
    for (size_t c = 0; c < kColumns; ++c) {
        captions_[c].setBounds(layout.captions[c]);
        keyBoxes_[c].setBounds(layout.keyBoxes[c]);
        allButtons_[c].setBounds(layout.allButtons[c]);
        // The lists are placed only once bindFilterManager has created them.
        if (filterLists_[c] != nullptr) filterLists_[c]->setBounds(layout.filterLists[c]);
    }
    newButton_.setBounds(layout.newButton);
    saveButton_.setBounds(layout.saveButton);
    saveAsButton_.setBounds(layout.saveAsButton);
    deleteButton_.setBounds(layout.deleteButton);
    results_.setBounds(layout.results);
}

} // namespace corvex
