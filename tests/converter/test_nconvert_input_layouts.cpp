// The input's pixels as libtiff decodes them, in every layout: a valid fax coding libtiff's encoder
// never writes keeps its pixels whether the page is one strip, several strips or one of several pages,
// and a file of many small pages converts whole and in order.
#include "FaxFixtures.h"
#include "Oracles.h"
#include "ProcessRunner.h"
#include "TiffFixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <tiffio.h>

using namespace nconvert_test;
namespace fs = std::filesystem;

namespace {

// Each ScratchFolder makes a new, uniquely named folder under /tmp when it is built and removes
// it, with everything written into it, when it goes out of scope. Declared inside the layout loop,
// it gives every layout a folder of its own.
class ScratchFolder {
public:
    ScratchFolder()
    {
        char pattern[] = "/tmp/nconvert-layouts-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~ScratchFolder() { fs::remove_all(m_path); }
    // Joins a name onto the folder's path. The name is not checked, so a name holding "/" points
    // into a subfolder that has to exist already.
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

struct PassModeLayout {
    const char* name;
    int pages;
    int stripsPerPage;
};

// Three layouts: one page of a single strip, one page of two strips, and two pages of one strip
// each.
const PassModeLayout kPassModeLayouts[] = {
    { "one_strip", 1, 1 },
    { "two_strips", 1, 2 },
    { "two_pages", 2, 1 },
};

// The hand-coded strip, repeated as the layout asks.
bool writePassModeFile(const std::string& path, const PassModeLayout& layout)
{
    // The page is exactly as tall as its strips: for two_strips the height is 2 × rowsPerStrip.
    // That way each strip holds one whole copy of the hand-coded strip.
    FaxLayout page;
    page.height = page.rowsPerStrip * uint32_t(layout.stripsPerPage);
    // The same strip bytes are repeated for every strip, and every page gets the same fields and
    // strips.
    const std::vector<Bytes> strips(size_t(layout.stripsPerPage), passModeG4Strip());
    return writeRawPages(path, std::vector<RawPage>(size_t(layout.pages), { faxFields(page), strips }));
}

// The strip is first checked against libtiff itself: no complaint, and the decoded pixels equal
// passModeG4Pixels. This lets the later tests rely on libtiff's reading of the input.
TEST(PassModeBeforeAnEmptyRun, LibtiffDecodesTheHandCodedStripWithoutComplaint)
{
    const FaxLayout strip;
    EXPECT_FALSE(libtiffComplainsAbout(faxFields(strip), passModeG4Strip(), passModeG4Pixels().size()));
    EXPECT_EQ(libtiffDecodeStrip(faxFields(strip), passModeG4Strip(), passModeG4Pixels().size()),
        passModeG4Pixels());
}

TEST(PassModeBeforeAnEmptyRun, EveryLosslessMethodKeepsThePixelsInEveryLayout)
{
    for (const PassModeLayout& layout : kPassModeLayouts) {
        ScratchFolder folder;
        const std::string input = folder.file("input.tif");
        ASSERT_TRUE(writePassModeFile(input, layout)) << layout.name;
        // Runs methods 0 through 7. Method 8 is left out.
        for (int method = 0; method <= 7; ++method) {
            SCOPED_TRACE(std::string(layout.name) + ", method " + std::to_string(method));
            const std::string output = folder.file("out" + std::to_string(method) + ".tif");
            const ProcessResult result = runConverter(method, output, input);
            ASSERT_EQ(result.exitCode, 0) << result.output;
            // Every page of the input is compared with the same page of the output. "0" means no
            // pixel differs.
            for (int page = 0; page < layout.pages; ++page)
                EXPECT_EQ(imageMagickDifference(input, output, page), "0") << "page " << page;
        }
    }
}

TEST(ManyPages, TwoThousandOnePixelPagesConvertWholeAndInOrder)
{
    ScratchFolder folder;
    const std::string input = folder.file("pages.tif");
    FixtureRecipe recipe;
    recipe.width = 1;
    recipe.height = 1;
    recipe.pages = 2000;
    recipe.descriptiveTags = false;
    ASSERT_TRUE(writeFixture(input, recipe));
    const std::string output = folder.file("out.tif");
    const ProcessResult result = runConverter(2, output, input);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // tiffinfo's page count shows that no page was dropped or added.
    EXPECT_EQ(tiffinfoPages(output).size(), 2000U);
    // Checks the first two pages, the middle one and the last two.
    for (int page : { 0, 1, 999, 1998, 1999 })
        EXPECT_EQ(imageMagickDifference(input, output, page), "0") << "page " << page;
}

} // namespace
