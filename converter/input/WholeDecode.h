#pragma once

#include "common/Diagnostics.h"
#include "common/PageLayout.h"

#include <cstdint>
#include <tiffio.h>

namespace nconvert {

enum class ChunkKind { Strip, Tile };

// One strip or tile of the current directory of `tif`, decoded whole by libtiff into `target`, which
// receives exactly `size` bytes. The target is filled before libtiff writes into it, and a chunk that
// libtiff decodes without filling it completely (some codecs report success over bytes they never
// wrote) is refused as damaged, as is any message libtiff gives on the way. Throws a Failure naming
// the page and the chunk.
void decodeWhole(TIFF* tif, Diagnostics& sink, const PageLayout& page, ChunkKind kind, uint32_t index,
    uint8_t* target, uint64_t size);

// True when libtiff either fills a whole chunk of `compression` or reports an error.
bool decodesCompletelyOrFails(uint16_t compression);

// True when, besides, libtiff reads the same data whether asked for rows or for the whole chunk:
// reading such chunks row by row gives the same verdict as decoding them whole. Not PackBits: a run
// may cross a row's end, which libtiff's row reader cuts ("Discarding ... bytes") and its chunk
// reader does not.
bool readsRowsLikeWholeChunks(uint16_t compression);

} // namespace nconvert

namespace nconvert {

// Decodes every strip or tile of the current directory whole once, as decodeWhole does, where the rows
// of `page` come from a reader (libtiff's RGBA interface) that may read only part of a chunk and whose
// codec could then miss what a whole decode sees. The pixels are not kept.
void checkEveryChunkDecodes(TIFF* tif, Diagnostics& sink, const PageLayout& page);

} // namespace nconvert
