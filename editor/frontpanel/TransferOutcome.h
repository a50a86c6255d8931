// How a project export or import ended.
#pragma once

namespace corvex::projecttransfer {

enum class Outcome { kCancelled, kDone, kFailed };

} // namespace corvex::projecttransfer
