// An editor that only counts what the instrument asks of it: each call is a message a real editor would post
// to the message thread.
#pragma once

#include <cstdint>
#include <memory>

#include "instrument/EditorHooks.h"

namespace corvex::testing {

struct CountingEditorHooks : EditorHooks {
    void parameterChanged(int, float) override { ++calls; }
    void postGuiMessage(int, std::shared_ptr<const PointRecord>) override { ++calls; }
    void kernelParameterChanged(int, int, int, int, float) override { ++calls; }
    void refreshLayerParameters(int) override { ++calls; }
    void refreshGlobalParameters() override { ++calls; }
    void storeLcdPageParameter() override { ++calls; }
    int64_t calls = 0;
};

} // namespace corvex::testing
