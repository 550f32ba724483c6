#pragma once

#include <string>

namespace mg::testing {

// The system the tests run on, for the tables whose expectations differ by system.
bool on_windows();

// "Wine <version>" when the tests run under Wine, "" on a real system: the few tests that meet
// something Wine does differently from Windows say so and adapt.
std::string wine_version();

}  // namespace mg::testing
