#pragma once

#include "SampleTiff.h"

// A colour print scanned with its white border: a lake between hills under an
// evening sun, with a tree against the light. 24-bit RGB, 150 dpi.
SamplePage makeColourPhoto();
