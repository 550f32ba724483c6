#include "builds/game.hpp"
