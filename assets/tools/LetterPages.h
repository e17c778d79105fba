#pragma once

#include "SampleTiff.h"

#include <vector>

// The three pages of a scanned business letter: black-and-white, 200 dpi, A4.
std::vector<SamplePage> makeLetterPages();
