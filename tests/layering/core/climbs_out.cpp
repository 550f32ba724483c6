#include "../app/run.hpp"
