#pragma once

#include "common/PageLayout.h"
#include "common/TagValue.h"
#include "input/InputHandlePool.h"

namespace nconvert {

// The metadata of `page` that is copied as values: tags libtiff does not know (and two blobs it knows)
// from the page's directory, on `pageHandle`, and the page's EXIF and GPS directories, each read
// through a handle borrowed from `handles` (reading one moves a handle off the page's directory). An
// EXIF or GPS directory that cannot be read is left out and named in the notices. A descriptive field
// of the page that libtiff took with a wrong count is named in the notices and unset on `pageHandle`.
PageMetadata readPageMetadata(
    InputHandlePool::Handle& pageHandle, InputHandlePool& handles, const PageLayout& page);

} // namespace nconvert
