// Anchors the test-support library; the doubles themselves are header-only.
#include "tests/support/TestServices.h"
