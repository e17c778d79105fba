#pragma once

#include "SampleTiff.h"

// A book page scanned in 8-bit grey: shaded paper, two columns of text and a
// smoothly shaded illustration. 150 dpi.
SamplePage makeGreyPage();
