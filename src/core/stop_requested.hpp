#pragma once

namespace mg {

// Thrown where long work gives up because a stop was requested (the launcher is ending): not a
// failure to report, only the reason the work did not finish.
struct StopRequested {};

}  // namespace mg
