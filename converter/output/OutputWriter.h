#pragma once

#include "common/Diagnostics.h"
#include "common/Notices.h"
#include "common/PagePlan.h"
#include "common/StripTypes.h"
#include "common/TagValue.h"

#include <vector>

namespace nconvert {

// Writes pages of already encoded strips into the output file, strip by strip and in order.
class OutputWriter {
public:
    OutputWriter(int fd, bool bigTiff);
    ~OutputWriter();
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    // Writes the page's EXIF and GPS directories and sets the page's tags; `input` must be positioned
    // on the page's directory.
    void beginPage(const PagePlan& plan, TIFF* input, const PageMetadata& metadata);
    void writeStrip(uint32_t strip, const EncodedStrip& encoded);
    // Writes the page's directory, then the stored values in `exact` over those libtiff wrote.
    void endPage(const std::vector<StoredValue>& exact = {});
    // Writes the last bits and closes the file; what was written is then `pages()`.
    void finish();

    const std::vector<WrittenPage>& pages() const { return m_pages; }
    const Notices& notices() const { return m_notices; }

private:
    void setSampleTags(const PagePlan& plan);
    void setCodecTags(const PagePlan& plan);
    void check(bool ok, const char* what);
    void restoreExactValues(const std::vector<StoredValue>& exact);

    Diagnostics m_sink;
    int m_fd = -1; // the caller's descriptor on the file libtiff writes through its own
    TIFF* m_tif = nullptr;
    std::vector<WrittenPage> m_pages;
    Notices m_notices;
    uint32_t m_pagesWritten = 0;
    // The last page directory found in the file so far: its offset (0: none, the header) and its page.
    uint64_t m_foundDirectory = 0;
    uint32_t m_foundPages = 0;
};

} // namespace nconvert
