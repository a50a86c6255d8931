// The preset map browser: the map in a scrolling view, the list and the morpher (one shown at a time), the bar
// with the view switches, history and snapshot memories, the instrument selector, the navigator, the zoom
// slider and its four keys. It keeps the history of selected patches and the four memories, carries out the
// bar's messages and runs the tools menu with the map-building commands.
#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "presetmap/ISoundmapSupportBase.h"
#include "presetmap/view/BrowserHistory.h"
#include "presetmap/view/BrowserSnapshots.h"
#include "presetmap/view/CInstSelectorComponent.h"
#include "presetmap/view/CMapNavigator.h"
#include "presetmap/view/CMorpherComponent.h"
#include "presetmap/view/CPresetBrowserBar.h"
#include "presetmap/view/CPresetListComponent.h"
#include "presetmap/view/CPresetMapComponent.h"
#include "presetmap/view/IPresetSelector.h"
#include "presetmap/view/MapRebuildRunner.h"
#include "presetmap/view/WatchedViewport.h"

namespace corvex {

class ISoundmapSupportBase;
class ModalCalls;

class CPresetBrowser : public juce::Component,
                       public juce::ChangeListener,
                       public juce::ActionListener,
                       public IPresetSelector,
                       public juce::Slider::Listener,
                       public juce::Button::Listener,
                       public SoundmapPresetWatcher {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 542;
    static constexpr const char* kShowMapMessage = CPresetBrowserBar::kShowMapMessage;
    static constexpr const char* kShowListMessage = CPresetBrowserBar::kShowListMessage;
    static constexpr const char* kShowMorpherMessage = CPresetBrowserBar::kShowMorpherMessage;
    static constexpr const char* kSnapshotsTitle = "Not Enough Snapshots";
    static constexpr const char* kRebuildFailedTitle = "Rebuild Preset Map";
    static constexpr const char* kGoneTitle = "Preset Not Found";

    enum ToolsItem { kCompare = 1, kBuildData, kInsertCoordinates, kBuildBackground, kMds, kShowInfos };
    enum class View { map, list, morpher };

    // Reads the map through the support; both are borrowed and must outlive the browser.
    CPresetBrowser(ISoundmapSupportBase& support, ModalCalls& modal);
    ~CPresetBrowser() override;

    // Loads (unless it is loaded already) and shows a patch, leaving the history alone.
    virtual void selectPreset(const PresetMapRecord* record, bool alreadyLoaded);
    // A selection the history keeps.
    void setCurrentRecord(const PresetMapRecord* record) override;
    void closeBrowser() override;
    void morphLoaded(const PresetMapRecord* record) override;
    // A patch chosen in the main window: the bar, the list and the navigator show it (the history keeps only
    // the browser's own selections).
    void presetChangedElsewhere(int64_t key) override;
    // On a worker, in the "busy..." window: once the map is written the browser is shown anew over it; a
    // failure is said in words and keeps the map; "Cancel" keeps it too. Nothing while a rebuild runs.
    void rebuildMap() override;
    // The map could not be read (none yet, or a damaged file): it is built as a rebuild builds it. A map whose
    // background picture could not be used has the picture drawn again on the same worker, in the same window.
    void buildMapIfMissing();
    // Whether the file of a key's patch is gone from the disk while the library still holds the patch; the
    // support alone tells only of patches gone from the library. Unset: none is.
    void setMissingFileCheck(std::function<bool(int64_t key)> check) { missingFile_ = std::move(check); }
    // The rebuild or background drawing under way or last run; null before the first.
    MapRebuildRunner* getRebuild() const { return rebuild_.get(); }
    bool isRebuilding() const { return rebuild_ != nullptr && rebuild_->isRunning(); }

    // The messages of the bar, the morpher and the zoom keys.
    void actionListenerCallback(const juce::String& message) override;
    // The instrument selector's set of types.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    // The zoom slider: the map's zoom changes around the view's centre.
    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    const PresetMapRecord* getCurrentRecord() const { return history_.current(); }
    const BrowserHistory& getHistory() const { return history_; }
    const BrowserSnapshots& getSnapshots() const { return snapshots_; }
    View getView() const;
    CPresetMapComponent& getMap() { return *map_; }
    juce::Viewport& getMapViewport() { return viewport_; }
    CMapNavigator& getNavigator() { return navigator_; }
    juce::Slider& getZoomSlider() { return zoomSlider_; }
    CInstSelectorComponent& getInstrumentSelector() { return selector_; }
    CPresetBrowserBar& getBar() { return bar_; }
    CPresetListComponent& getList() { return list_; }
    CMorpherComponent& getMorpher() { return morpher_; }

private:
    void showView(View view);
    void storeSnapshot(int slot);
    void runTools();
    // On the rebuild's worker, in its window; a picture that could not be saved is a warning.
    void buildBackgroundFromCache();
    void rebuildWithSettings();
    void startRebuild(bool withBackground);
    void startBackground(MapRebuildRunner::RecordSource records, MapRebuildRunner::Finished finished);
    void rebuildFinished(PresetMapBuilder::Outcome outcome, const juce::String& failure);
    void updateHistoryButtons();
    void showRecordInViews(const PresetMapRecord* record);
    bool patchGone(const PresetMapRecord& record);
    void sayGone(const PresetMapRecord& record);

    ISoundmapSupportBase& support_;
    ModalCalls& modal_;
    BrowserHistory history_;
    // Whether the history's current patch is the one playing (a morph or the main window may have replaced it).
    bool currentPlays_ = true;
    BrowserSnapshots snapshots_;
    int selecting_ = 0;
    std::function<bool(int64_t)> missingFile_;

    std::unique_ptr<CPresetMapComponent> map_;
    CPresetListComponent list_;
    CMorpherComponent morpher_;
    WatchedViewport viewport_{"map viewport"};
    CInstSelectorComponent selector_;
    CMapNavigator navigator_;
    juce::Slider zoomSlider_{"zoom slider"};
    CPresetBrowserBar bar_;
    juce::ImageButton zoomOut_{"zoom out"};
    juce::ImageButton zoomIn_{"zoom in"};
    juce::ImageButton zoomActual_{"zoom actual"};
    juce::ImageButton zoomFit_{"zoom fit"};
    // The points' patch names and the keys' hints.
    juce::TooltipWindow tooltips_{this};
    // Last: it goes first, its worker stopped before anything it reads.
    std::unique_ptr<MapRebuildRunner> rebuild_;
};

} // namespace corvex
