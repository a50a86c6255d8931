// The filter object that the audio streamer drives.
#include "instrument/AudioFilterBase.h"

namespace corvex {

void AudioFilterBase::setParameterNotifyingHost(int index, float value) {
    if (index < getNumParameters() && hostCallbacks_ != nullptr)
        hostCallbacks_->informHostOfParameterChange(index, hostValueOf(index, value), true);
    else
        setParameterValue(index, value);
}

} // namespace corvex
