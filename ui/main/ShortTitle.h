#pragma once

// The short title moved to the engine; this header stays for the files that still include it here.
#include "engine/ShortTitle.h"
