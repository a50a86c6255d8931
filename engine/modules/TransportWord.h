// The words a step sequencer's start input carries. A value source's gate gives the first four; the
// song's transport gives them too, and a fifth when it resumes where it stopped.
#pragma once

#include <cstdint>

namespace corvex::TransportWord {
constexpr int32_t Stopped = 0;
constexpr int32_t Started = 1;
constexpr int32_t Running = 2;
constexpr int32_t Stopping = 3;
constexpr int32_t Continued = 4;
} // namespace corvex::TransportWord
