#include "presetmap/view/CPresetMapComponent.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "editor/ModalCalls.h"
#include "presetmap/InstrumentType.h"
#include "presetmap/MapBackgroundReader.h"
#include "presetmap/PresetMapBuilder.h"

namespace corvex {

namespace {
constexpr int kRebuildItem = 1;
const char* const kRebuildTitle = "Rebuild Preset Map";

// What the question says of the time it takes, from the library's size.
juce::String rebuildQuestion(size_t patches) {
    return "This will recalculate the preset locations on the map, and is the only way to see recently added "
           "preset. With " + juce::String(patches) + (patches == 1 ? " preset" : " presets") +
           " this takes " + rebuildDurationText(patches) + ", are you sure you want to proceed now ?";
}
} // namespace

CPresetMapComponent::CPresetMapComponent(ISoundmapSupportBase& support, ModalCalls& modal)
    : support_(support), modal_(modal), visibleTypes_(kAllInstrumentTypes) {
    cacheRead_ = loadPresetMap(support_, records_);
    points_.reserve(records_.size());
    for (const PresetMapRecord& record : records_) {
        auto point = std::make_unique<PresetMapButton>(&record, 0);
        point->setTopLeftPosition(static_cast<int>(insideLeft(record.x, point->getWidth())),
                                  static_cast<int>(insideLeft(record.y, point->getHeight())));
        point->addListener(this);
        // A right click on a point is a right click on the map: it never loads the point's patch.
        point->onMenuClick = [this] { offerRebuild(); };
        addAndMakeVisible(*point);
        points_.push_back(std::move(point));
    }
    initMorpher(&support_, this);
    setSize(kMapSize, kMapSize);
    loadBackground();
}

void CPresetMapComponent::loadBackground() {
    const std::string path = support_.getBackgroundImagePath();
    const juce::File file = path.empty() ? juce::File() : juce::File(juce::String::fromUTF8(path.c_str()));
    std::string why;
    if (readMapBackground(file, background_, why) != MapBackgroundRead::kRefused) return;
    // A damaged picture is never decoded: the map shows the plain ground, says so, and is drawn again.
    backgroundRefused_ = true;
    backgroundRefusal_ = juce::String::fromUTF8(why.c_str());
    backgroundNote_ = "The map's background picture could not be used (it " + backgroundRefusal_ + ").";
    std::cerr << "Preset map : " << path << " " << why << "\n";
}

void CPresetMapComponent::showRedrawnBackground(const juce::Image& image, bool saved) {
    background_ = image;
    if (backgroundRefused_) {
        backgroundNote_ = "The map's background picture could not be used (it " + backgroundRefusal_ +
                          (saved ? "); it was drawn again." : "); it was drawn again but could not be saved.");
        if (saved) std::cerr << "Preset map : the background was drawn again\n";
    }
    repaint();
}

CPresetMapComponent::~CPresetMapComponent() {
    for (auto& point : points_) {
        point->removeListener(this);
        point->onMenuClick = nullptr;
    }
}

void CPresetMapComponent::paint(juce::Graphics& g) {
    g.fillAll(juce::Colour(0xFFDADAE1));
    if (background_.isValid()) {
        g.setOpacity(1.0f);
        g.drawImage(background_, 0, 0, getWidth(), getHeight(), 0, 0, background_.getWidth(),
                    background_.getHeight());
    }
    if (backgroundNote_.isNotEmpty()) {
        // Within the browser's 512-pixel view of the map's top-left corner, where the map opens.
        const juce::Rectangle<int> box(8, 8, std::min(getWidth() - 16, 496), 36);
        g.setColour(juce::Colours::black.withAlpha(0.7f));
        g.fillRect(box);
        g.setColour(juce::Colours::white);
        g.setFont(13.0f);
        g.drawFittedText(backgroundNote_, box.reduced(6, 0), juce::Justification::centredLeft, 2);
    }
    paintLastMorphPath(g);
}

void CPresetMapComponent::mouseDown(const juce::MouseEvent& e) {
    // The menu opens when the button is let go: a menu shown under a pressed button takes the release that
    // follows (or, when the window manager swallowed it, the next key or move) as the choice of its item.
    menuPress_ = e.mods.isPopupMenu();
    if (!menuPress_) morphFrom(e.position.x, e.position.y);
}

void CPresetMapComponent::mouseDrag(const juce::MouseEvent& e) {
    if (!menuPress_) continueMorph(e);
}

void CPresetMapComponent::mouseUp(const juce::MouseEvent&) {
    if (menuPress_) {
        menuPress_ = false;
        // May delete this view: nothing follows the call.
        offerRebuild();
        return;
    }
    endMorph();
}

void CPresetMapComponent::buttonClicked(juce::Button* button) {
    auto* point = dynamic_cast<PresetMapButton*>(button);
    if (selector_ != nullptr && point != nullptr) selector_->setCurrentRecord(point->getRecord());
}

float CPresetMapComponent::insideLeft(float place, int extent) const {
    const float last = static_cast<float>(kMapSize) - static_cast<float>(extent) / zoom_;
    return std::clamp(place, 0.0f, std::max(last, 0.0f));
}

bool CPresetMapComponent::takesPart(const PresetMapButton& point) const {
    return point.isVisible() && typeInMask(visibleTypes_, point.getEffectiveType());
}

void CPresetMapComponent::setVisibleTypes(int mask) {
    visibleTypes_ = mask;
    for (auto& point : points_)
        point->setVisible(typeInMask(mask, point->getEffectiveType()) || point->getToggleState());
}

void CPresetMapComponent::setZoom(float zoom) {
    const int size = std::min(static_cast<int>(kPointSize * zoom), kLargestPoint);
    zoom_ = zoom;
    for (auto& point : points_) {
        point->setZoom(zoom);
        const PresetMapRecord& r = *point->getRecord();
        point->setBounds(static_cast<int>(insideLeft(r.x, size) * zoom), static_cast<int>(insideLeft(r.y, size) * zoom),
                         size, size);
    }
    const int side = static_cast<int>(kMapSize * zoom);
    setBounds(getX(), getY(), side, side);
}

void CPresetMapComponent::markSnapshotPoints(const PresetMapRecord* const* records, int count) {
    for (auto& point : points_) {
        const bool marked = std::find(records, records + count, point->getRecord()) != records + count;
        point->setToggleState(marked, juce::dontSendNotification);
        if (marked) point->setVisible(true);
        // A mark lifted from a point of a type filtered out hides it again.
        else if (!typeInMask(visibleTypes_, point->getEffectiveType())) point->setVisible(false);
    }
}

NearestMapPoints CPresetMapComponent::findNearestPoints(float x, float y) const {
    NearestMapPoints nearest;
    std::array<float, kMorphSlots> distances{};
    const float mx = x / zoom_;
    const float my = y / zoom_;
    int half = 0;
    for (const auto& point : points_) {
        if (!takesPart(*point)) continue;
        if (half == 0) half = std::max(point->getWidth() / 2, 1);
        const float r = static_cast<float>(half) / zoom_;
        const PresetMapRecord* record = point->getRecord();
        const float dx = insideLeft(record->x, point->getWidth()) - mx + r;
        const float dy = insideLeft(record->y, point->getHeight()) - my + r;
        const float dist = dx * dx + dy * dy;
        const MorphPoint centre{static_cast<float>(point->getX() + half), static_cast<float>(point->getY() + half)};
        int slot = -1;
        if (nearest.count < kMorphSlots) {
            slot = nearest.count++;
        } else {
            // The farthest of the four that lies farther than this point gives way; ties keep the earlier.
            float farthest = -100.0f;
            for (int k = 0; k < kMorphSlots; ++k)
                if (distances[static_cast<size_t>(k)] > farthest && distances[static_cast<size_t>(k)] > dist) {
                    farthest = distances[static_cast<size_t>(k)];
                    slot = k;
                }
        }
        if (slot < 0) continue;
        nearest.records[static_cast<size_t>(slot)] = record;
        nearest.positions[static_cast<size_t>(slot)] = centre;
        distances[static_cast<size_t>(slot)] = dist;
    }
    return nearest;
}

bool CPresetMapComponent::morphFrom(float x, float y) {
    const NearestMapPoints nearest = findNearestPoints(x, y);
    if (nearest.count < 2) return false;
    MorphSnapshots& morph = getMorph();
    const PresetMapRecord* lastLoaded = nullptr;
    // Each patch is loaded in turn to read its values; the last one stays loaded until the blend replaces it.
    for (int slot = 0; slot < kMorphSlots; ++slot) {
        const PresetMapRecord* record = nearest.records[static_cast<size_t>(slot)];
        if (record == nullptr) {
            morph.setSnapshot(slot, nullptr, {}, {});
            continue;
        }
        support_.loadPreset(record->key);
        lastLoaded = record;
        morph.setSnapshot(slot, record, nearest.positions[static_cast<size_t>(slot)], support_.buildPresetData());
    }
    markSnapshotPoints(nearest.records.data(), kMorphSlots);
    // The patch loaded last is what the blend is played on: the browser names it.
    if (selector_ != nullptr) selector_->morphLoaded(lastLoaded);
    beginMorphAt(x, y);
    return true;
}

void CPresetMapComponent::offerRebuild() {
    juce::PopupMenu menu;
    menu.addItem(kRebuildItem, "Rebuild map...");
    if (modal_.showMenu(menu) != kRebuildItem) return;
    if (!modal_.askPlainOkCancel(kRebuildTitle, rebuildQuestion(countPresets(support_)))) return;
    if (selector_ != nullptr) selector_->rebuildMap();
}

} // namespace corvex
