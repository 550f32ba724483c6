#include "builds/version_store.hpp"

#include <vector>

#include "core/names.hpp"
#include "local_helper.hpp"
#include "platform/game_process.hpp"
