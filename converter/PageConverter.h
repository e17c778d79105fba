#pragma once

#include "InputFile.h"
#include "OutputWriter.h"
#include "PageLayout.h"
#include "WorkerPool.h"

namespace nconvert {

// Decodes one page strip by strip, encodes (and checks) the strips on the pool and writes them in
// order. `tif` is positioned on the page's directory and reports to `sink`.
void convertPage(const InputFile& input, TIFF* tif, Diagnostics& sink, const PageLayout& page, Method method,
    OutputWriter& writer, WorkerPool& pool);

} // namespace nconvert
