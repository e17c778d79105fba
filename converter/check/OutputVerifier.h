#pragma once

#include "common/PagePlan.h"

#include <cstdint>
#include <vector>

namespace nconvert {

// Reads the finished output back through libtiff and checks that it holds exactly the written pages:
// the same number of pages, the tags that decide decoding, and every strip byte for byte (by size and
// checksum). Together with the per-strip decode check of the encoder this proves that decoding the
// file gives the input's samples. Throws Failure("verification failed: ...") otherwise.
void verifyOutput(int fd, const std::vector<WrittenPage>& pages);

} // namespace nconvert
