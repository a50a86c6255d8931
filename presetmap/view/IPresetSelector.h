// What the map view asks of the browser that shows it.
#pragma once

#include "presetmap/PresetMapRecord.h"

namespace corvex {

class IPresetSelector {
public:
    virtual ~IPresetSelector() = default;
    // Selects and loads the record's patch.
    virtual void setCurrentRecord(const PresetMapRecord* record) = 0;
    // A morph loaded the record's patch last and plays its blend on it: the views name it, the history stays.
    virtual void morphLoaded(const PresetMapRecord* record) = 0;
    // Closes the browser window, deleting the views in it.
    virtual void closeBrowser() = 0;
    // Builds the map afresh, away from the message thread; the browser shows the new map once it is written.
    virtual void rebuildMap() = 0;
};

} // namespace corvex
