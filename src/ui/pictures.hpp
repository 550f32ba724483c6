#pragma once

#include "ui/launcher_state.hpp"

namespace mg {

// Opens the eight button pictures by their bare file names and scales each to exactly the size
// its button shows (60 x 25, the download picture 75 x 25). Throws when one cannot be read.
ButtonPictures load_button_pictures();

}  // namespace mg
