#pragma once

#include "common/Method.h"
#include "common/PageLayout.h"
#include "input/InputFile.h"

#include <vector>

namespace nconvert {

// Reads and checks every directory of the input before anything is written: the chain must end
// cleanly, hold at most kMaxPages pages, and every page must be decodable within the caps and
// encodable by `method`; together the pages must decode to no more than their stored bytes can hold
// (DecodingBudget). Returns the pages in order.
std::vector<PageLayout> readPageChain(const InputFile& input, Method method);

} // namespace nconvert
