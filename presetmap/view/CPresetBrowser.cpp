/*
 * Builds the browser's children and routes their events between them. The bar, the morpher and the
 * zoom keys send string messages into actionListenerCallback, the selector and the slider reach
 * the map through their listener callbacks, and the support reports patches chosen elsewhere
 * through presetChangedElsewhere. Selections end in selectPreset, which loads a patch and then
 * brings the bar, the list and the navigator to it together. Rebuilds and background drawing each
 * run in a MapRebuildRunner held in rebuild_, and its finished callback reports back here. A new
 * runner is only made after the previous one has been destroyed.
 */
#include "presetmap/view/CPresetBrowser.h"

#include <algorithm>
#include <new>

#include "editor/ModalCalls.h"
#include "presetmap/ISoundmapSupportBase.h"
#include "presetmap/MapWeights.h"
#include "presetmap/PresetMapBuilder.h"
#include "presetmap/PresetMapCache.h"
#include "presetmap/scaling/CMDSScalerEngine.h"
#include "presetmap/view/MapBuilderSettings.h"
#include "presetmap/view/MapZoom.h"

namespace corvex {

namespace {

// The map viewport, the list and the morpher share this area, and showView keeps one of them
// visible; the right column runs from x 512 to 640 (kWidth), and the 30-pixel bar plus 512 makes
// 542 (kHeight).
const juce::Rectangle<int> kViewBounds{0, 30, 512, 512};
const juce::Rectangle<int> kSelectorBounds{512, 205, 128, 336};
const juce::Rectangle<int> kNavigatorBounds{512, 30, 128, 128};
const juce::Rectangle<int> kZoomSliderBounds{512, 158, 128, 24};
const juce::Rectangle<int> kBarBounds{0, 0, 640, 30};
struct ZoomKey {
    const char* message;
    const char* glyph;
    int x;
};
// The order must match the keys arrays in the constructor, resized and buttonClicked. Each message
// goes through actionListenerCallback to zoomAfterMessage. Keys sit 32 pixels apart but are 34
// wide, so neighbours overlap by 2 pixels.
constexpr ZoomKey kZoomKeys[] = {{"ZO", "-", 512}, {"ZI", "+", 544}, {"ZA", "1:1", 576}, {"ZF", "[ ]", 608}};
// The key row starts at 182, just below the slider (158 + 24), and ends at 205, where the selector
// begins.
constexpr int kZoomKeyY = 182, kZoomKeyWidth = 34, kZoomKeyHeight = 23;

const juce::Colour kPanelGround{0xFF292B2A};
const juce::Colour kPanelText{0xFFDCE0DF};

const char* const kMorpherRefused = "You have to take at least two snapshots before entering the morphing view";
const char* const kCompareRefused = "You have to take at least two snapshots before comparing presets";

// A zoom key's face: its glyph on a dark key, lit while pressed.
juce::Image zoomKeyFace(const char* glyph, bool pressed) {
    // The last argument clears the image, so the rounded key's corners stay transparent.
    juce::Image image(juce::Image::ARGB, kZoomKeyWidth, kZoomKeyHeight, true);
    juce::Graphics g(image);
    // Inset by one pixel so the one-pixel outline drawn below fits inside the image.
    const juce::Rectangle<float> key(1.0f, 1.0f, kZoomKeyWidth - 2.0f, kZoomKeyHeight - 2.0f);
    g.setColour(pressed ? kPanelText : juce::Colour(0xFF3C3F3E));
    g.fillRoundedRectangle(key, 3.0f);
    g.setColour(juce::Colour(0xFF8C8C8C));
    g.drawRoundedRectangle(key, 3.0f, 1.0f);
    g.setColour(pressed ? kPanelGround : kPanelText);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.drawText(glyph, key, juce::Justification::centred, false);
    return image;
}

} // namespace

CPresetBrowser::CPresetBrowser(ISoundmapSupportBase& support, ModalCalls& modal)
    : support_(support), modal_(modal), morpher_(support) {
    // The map comes first because the list is handed a pointer to the map's records just below.
    map_ = std::make_unique<CPresetMapComponent>(support_, modal_);
    map_->setPresetSelector(this);

    list_.setPresetSelector(this);
    list_.setRecords(&map_->getRecords());
    // The list reads the memories through this pointer, so storeSnapshot only has to repaint its
    // table after a store.
    list_.setSnapshots(snapshots_.records().data());
    list_.rebuildRows();
    // The list and the morpher start hidden and the viewport visible, so the map view shows first.
    addChildComponent(list_);
    morpher_.addActionListener(this);
    addChildComponent(morpher_);
    viewport_.setScrollBarsShown(false, false);
    // False: the viewport does not own the map, because map_ does; the destructor detaches it
    // before map_ is reset.
    viewport_.setViewedComponent(map_.get(), false);
    addAndMakeVisible(viewport_);
    selector_.addChangeListener(this);
    addAndMakeVisible(selector_);
    navigator_.setViewport(&viewport_);
    addAndMakeVisible(navigator_);

    zoomSlider_.setSliderStyle(juce::Slider::LinearHorizontal);
    zoomSlider_.setRange(kMinMapZoom, kMaxMapZoom, 0.0);
    // dontSendNotification keeps sliderValueChanged from running while the map is still being set
    // up.
    zoomSlider_.setValue(1.0, juce::dontSendNotification);
    zoomSlider_.setTextBoxStyle(juce::Slider::TextBoxRight, true, 32, 20);
    zoomSlider_.setNumDecimalPlacesToDisplay(1);
    zoomSlider_.setTooltip("Map Zoom Factor");
    zoomSlider_.setColour(juce::Slider::backgroundColourId, kPanelGround);
    zoomSlider_.setColour(juce::Slider::textBoxBackgroundColourId, kPanelGround);
    zoomSlider_.setColour(juce::Slider::textBoxTextColourId, kPanelText);
    zoomSlider_.addListener(this);
    addAndMakeVisible(zoomSlider_);

    bar_.addActionListener(this);
    addAndMakeVisible(bar_);

    juce::ImageButton* keys[] = {&zoomOut_, &zoomIn_, &zoomActual_, &zoomFit_};
    for (size_t n = 0; n < std::size(keys); ++n) {
        const juce::Image normal = zoomKeyFace(kZoomKeys[n].glyph, false);
        const juce::Image down = zoomKeyFace(kZoomKeys[n].glyph, true);
        // The normal face serves when the key is idle and, at 0.85 opacity, while hovered; the lit
        // face serves while the key is held down.
        keys[n]->setImages(true, true, true, normal, 1.0f, {}, normal, 0.85f, {}, down, 1.0f, {});
        keys[n]->addListener(this);
        addAndMakeVisible(*keys[n]);
    }
    setSize(kWidth, kHeight);
    updateHistoryButtons();
    // Registered last, once every child it updates exists.
    support_.setPresetWatcher(this);
}

CPresetBrowser::~CPresetBrowser() {
    // The runner goes first, so its worker and its finished callback, which captures this, are
    // stopped before the support and the children are torn down.
    rebuild_.reset();
    support_.setPresetWatcher(nullptr);
    selector_.removeChangeListener(this);
    bar_.removeActionListener(this);
    morpher_.removeActionListener(this);
    navigator_.setViewport(nullptr);
    // The list points into the map's records.
    list_.setRecords(nullptr);
    // Rebuilding the rows after clearing the records leaves no rows pointing into the map that is
    // about to go.
    list_.rebuildRows();
    // Detached before map_ is reset, because the viewport only borrows the map.
    viewport_.setViewedComponent(nullptr, false);
    map_.reset();
}

void CPresetBrowser::paint(juce::Graphics& g) { g.fillAll(juce::Colours::white); }

void CPresetBrowser::resized() {
    list_.setBounds(kViewBounds);
    morpher_.setBounds(kViewBounds);
    viewport_.setBounds(kViewBounds);
    selector_.setBounds(kSelectorBounds);
    navigator_.setBounds(kNavigatorBounds);
    zoomSlider_.setBounds(kZoomSliderBounds);
    bar_.setBounds(kBarBounds);
    juce::ImageButton* keys[] = {&zoomOut_, &zoomIn_, &zoomActual_, &zoomFit_};
    for (size_t n = 0; n < std::size(keys); ++n)
        keys[n]->setBounds(kZoomKeys[n].x, kZoomKeyY, kZoomKeyWidth, kZoomKeyHeight);
}

CPresetBrowser::View CPresetBrowser::getView() const {
    // With no child visible, the view is reported as the map.
    if (list_.isVisible()) return View::list;
    if (morpher_.isVisible()) return View::morpher;
    return View::map;
}

void CPresetBrowser::selectPreset(const PresetMapRecord* record, bool alreadyLoaded) {
    // selecting_ drops any selection that arrives while one is being carried out, for instance
    // through loadPreset or presetSelected calling back.
    if (selecting_ != 0 || record == nullptr) return;
    // A patch that is already loaded is not checked, because nothing would be loaded for it.
    if (!alreadyLoaded && patchGone(*record)) return sayGone(*record);
    selecting_ = 1;
    if (!alreadyLoaded) support_.loadPreset(record->key);
    history_.setCurrent(record);
    currentPlays_ = true;
    support_.presetSelected();
    showRecordInViews(record);
    selecting_ = 0;
}

void CPresetBrowser::setCurrentRecord(const PresetMapRecord* record) {
    // If the current record was replaced by a morph or by the main window, currentPlays_ is false,
    // and choosing it again loads it again.
    if (record == nullptr || (record == history_.current() && currentPlays_)) return;
    if (patchGone(*record)) return sayGone(*record);
    history_.select(record);
    updateHistoryButtons();
    selectPreset(record, false);
}

// The map was built before the patch went: loading it would play something else, so nothing is loaded and
// every view keeps naming what plays.
bool CPresetBrowser::patchGone(const PresetMapRecord& record) {
    // An empty name means the support no longer knows the key; the optional file check covers
    // patches still in the library whose file is gone.
    return support_.getPresetName(record.key).empty() || (missingFile_ && missingFile_(record.key));
}

void CPresetBrowser::sayGone(const PresetMapRecord& record) {
    modal_.showPlainWarning(kGoneTitle, "The preset \"" + juce::String::fromUTF8(record.name) +
                                            "\" no longer exists: it was deleted after the map was built. "
                                            "Rebuild the map to take it off.");
}

void CPresetBrowser::closeBrowser() { support_.closeBrowser(); }

void CPresetBrowser::morphLoaded(const PresetMapRecord* record) {
    if (record == nullptr) return;
    // The history's patch no longer plays: a click on its point loads it again.
    currentPlays_ = false;
    showRecordInViews(record);
}

void CPresetBrowser::presetChangedElsewhere(int64_t key) {
    const PresetMapRecords& records = map_->getRecords();
    const auto on = std::find_if(records.begin(), records.end(), [key](const PresetMapRecord& r) { return r.key == key; });
    // Only a change to the history's own current patch counts as it playing.
    currentPlays_ = history_.current() != nullptr && history_.current()->key == key;
    if (on != records.end()) return showRecordInViews(&*on);
    // A patch the map does not hold (saved since the map was built, or "Default"): its name, and no mark.
    bar_.setPresetName(juce::String::fromUTF8(support_.getPresetName(key).c_str()));
    list_.showCurrentRecord(nullptr);
    navigator_.showMarker(nullptr);
}

void CPresetBrowser::showRecordInViews(const PresetMapRecord* record) {
    bar_.setPresetName(juce::String::fromUTF8(record->name));
    list_.showCurrentRecord(record);
    navigator_.showMarker(record);
}

void CPresetBrowser::updateHistoryButtons() {
    bar_.setButtonEnabled(CPresetBrowserBar::kPreviousMessage, history_.canGoBack());
    bar_.setButtonEnabled(CPresetBrowserBar::kNextMessage, history_.canGoForward());
}

void CPresetBrowser::actionListenerCallback(const juce::String& message) {
    const std::string text = message.toStdString();
    if (text == CPresetBrowserBar::kPreviousMessage) {
        // back() and forward() give null when there is nowhere to go; otherwise the patch is
        // loaded again.
        if (const PresetMapRecord* record = history_.back()) selectPreset(record, false);
    } else if (text == CPresetBrowserBar::kNextMessage) {
        if (const PresetMapRecord* record = history_.forward()) selectPreset(record, false);
    } else if (const std::optional<double> zoom = zoomAfterMessage(text, zoomSlider_.getValue())) {
        // sendNotificationSync runs sliderValueChanged now, so the map's zoom and the view
        // position follow at once.
        zoomSlider_.setValue(*zoom, juce::sendNotificationSync);
    } else if (text == kShowMapMessage) {
        showView(View::map);
    } else if (text == kShowListMessage) {
        showView(View::list);
    } else if (text == kShowMorpherMessage) {
        // The morpher needs at least two stored memories.
        if (snapshots_.count() >= 2)
            showView(View::morpher);
        else
            modal_.showPlainInfo(kSnapshotsTitle, kMorpherRefused);
    } else if (const std::optional<BrowserSnapshots::Request> request = BrowserSnapshots::parse(text)) {
        const PresetMapRecord* held = snapshots_.get(request->slot);
        // A store request, or a recall of an empty slot, stores the current patch; a recall of a
        // filled slot selects what it holds.
        if (request->store || held == nullptr)
            storeSnapshot(request->slot);
        else
            selectPreset(held, false);
    } else if (text == CPresetBrowserBar::kToolsMessage) {
        // The tools may close the browser: nothing of it is touched afterwards.
        runTools();
        // Returning here skips updateHistoryButtons, which would touch the bar after the browser
        // may have closed.
        return;
    }
    // Runs after every other message, because back and forward move the history.
    updateHistoryButtons();
}

void CPresetBrowser::showView(View view) {
    viewport_.setVisible(view == View::map);
    list_.setVisible(view == View::list);
    morpher_.setVisible(view == View::morpher);
}

void CPresetBrowser::storeSnapshot(int slot) {
    // A store that fails updates nothing.
    if (!snapshots_.store(slot, history_.current())) return;
    // The slot's recall key appears from its first store on.
    bar_.showRecallButton(BrowserSnapshots::recallMessage(slot));
    morpher_.setSnapshot(history_.current(), slot);
    // The memory column.
    list_.getTable().repaint();
    // The map is given all kSlots entries, empty slots included.
    map_->markSnapshotPoints(snapshots_.records().data(), BrowserSnapshots::kSlots);
}

void CPresetBrowser::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source != &selector_) return;
    map_->setVisibleTypes(selector_.getTypeMask());
    list_.setTypeMask(selector_.getTypeMask());
    // Rebuilding the rows drops the types that were just hidden from the list.
    list_.rebuildRows();
}

void CPresetBrowser::sliderValueChanged(juce::Slider* slider) {
    if (slider != &zoomSlider_) return;
    const float oldZoom = map_->getZoom();
    const float newZoom = static_cast<float>(zoomSlider_.getValue());
    // Computed from the old view area before setZoom changes the map's size.
    const juce::Point<int> position = viewPositionAfterZoom(oldZoom, newZoom, viewport_.getViewArea());
    map_->setZoom(newZoom);
    // Set after setZoom, because the new position may only be reachable once the map has its new
    // size.
    viewport_.setViewPosition(position);
}

void CPresetBrowser::buttonClicked(juce::Button* button) {
    juce::ImageButton* keys[] = {&zoomOut_, &zoomIn_, &zoomActual_, &zoomFit_};
    for (size_t n = 0; n < std::size(keys); ++n)
        if (button == keys[n]) actionListenerCallback(kZoomKeys[n].message);
}

void CPresetBrowser::runTools() {
    juce::PopupMenu menu;
    menu.addItem(kCompare, "Compare presets");
    menu.addItem(kBuildData, "Build preset data for MDS");
    menu.addItem(kInsertCoordinates, "Insert coordinates and save");
    menu.addItem(kBuildBackground, "Build background image");
    menu.addItem(kMds, "MDS");
    menu.addItem(kShowInfos, "Show infos");
    // The menu returns the item's id; kBuildData, kInsertCoordinates and kShowInfos fall to the
    // default and do nothing.
    switch (modal_.showMenu(menu)) {
    case kCompare:
        if (snapshots_.count() >= 2)
            morpher_.copySnapshotDistancesToClipboard();
        else
            modal_.showPlainInfo(kSnapshotsTitle, kCompareRefused);
        break;
    case kBuildBackground: buildBackgroundFromCache(); break;
    case kMds: rebuildWithSettings(); break;
    default: break;
    }
}

void CPresetBrowser::buildBackgroundFromCache() {
    // Only one run at a time: this press is ignored while another runs.
    if (isRebuilding()) return;
    // The cache is read on the worker too: it grows with the library.
    const auto cached = [path = support_.getCacheFilePath()] {
        PresetMapRecords records;
        readPresetMapCache(path, records);
        return records;
    };
    startBackground(cached, [this](PresetMapBuilder::Outcome outcome, const juce::String& failure) {
        using Outcome = PresetMapBuilder::Outcome;
        // A cancel ends in neither branch, so the map keeps its picture.
        if (outcome == Outcome::kWritten) map_->showRedrawnBackground(rebuild_->getBackground(), true);
        if (outcome == Outcome::kFailed) modal_.showPlainWarning(kRebuildFailedTitle, failure);
    });
}

void CPresetBrowser::rebuildWithSettings() {
    // If the weights dialog returns false, nothing is rebuilt; otherwise the edited weights are
    // used for a rebuild without a background.
    if (isRebuilding() || !MapBuilderSettings::editWeights(modal_, mapWeights())) return;
    startRebuild(false);
}

void CPresetBrowser::rebuildMap() {
    if (!isRebuilding()) startRebuild(true);
}

void CPresetBrowser::buildMapIfMissing() {
    // A map that could not be read is rebuilt in full.
    if (map_->getCacheRead() != PresetCacheRead::kRead) return rebuildMap();
    if (!map_->needsBackgroundRedraw() || isRebuilding()) return;
    // The records are copied into the lambda, so the worker reads a copy rather than the map's
    // live records.
    const auto shown = [records = map_->getRecords()] { return records; };
    startBackground(shown, [this](PresetMapBuilder::Outcome outcome, const juce::String&) {
        // A cancel keeps the plain ground and the note; a picture that could not be saved is shown all the same.
        const juce::Image& drawn = rebuild_->getBackground();
        if (drawn.isValid()) map_->showRedrawnBackground(drawn, outcome == PresetMapBuilder::Outcome::kWritten);
    });
}

void CPresetBrowser::startBackground(MapRebuildRunner::RecordSource records, MapRebuildRunner::Finished finished) {
    // Resetting before make_unique makes sure two runners never exist at once.
    rebuild_.reset();
    rebuild_ = std::make_unique<MapRebuildRunner>(support_, std::move(records), std::move(finished));
}

void CPresetBrowser::startRebuild(bool withBackground) {
    // The runner of the last run is done; it goes before the next one starts.
    rebuild_.reset();
    rebuild_ = std::make_unique<MapRebuildRunner>(
        support_, mapWeights(), withBackground,
        [this](PresetMapBuilder::Outcome outcome, const juce::String& failure) { rebuildFinished(outcome, failure); });
}

void CPresetBrowser::rebuildFinished(PresetMapBuilder::Outcome outcome, const juce::String& failure) {
    switch (outcome) {
    // The browser goes once this call has returned; the next one reads the new map.
    case PresetMapBuilder::Outcome::kWritten: support_.reopenBrowser(); break;
    // A failure leaves the current map in place; a cancel takes the default and changes nothing.
    case PresetMapBuilder::Outcome::kFailed: modal_.showPlainWarning(kRebuildFailedTitle, failure); break;
    default: break;
    }
}

} // namespace corvex
