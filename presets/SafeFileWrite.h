// The safe replace belongs to the settings folder, which the library builds on; its callers here keep
// this name for it.
#pragma once

#include "instrument/SafeFileWrite.h"
