// Writes Velmora's sample TIFF files into the folder given as the only argument.
// Output is the same, byte for byte, on every run.
#include "ColourPhoto.h"
#include "GreyPage.h"
#include "LetterPages.h"
#include "SampleTiff.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    struct Output {
        const char* name;
        std::vector<SamplePage> pages;
    };
    const Output outputs[] = {
        { "letter-3-pages-black-white.tif", makeLetterPages() },
        { "book-page-grey.tif", { makeGreyPage() } },
        { "lake-photo-colour.tif", { makeColourPhoto() } },
    };
    for (const Output& out : outputs) {
        if (!writeSampleTiff(folder + out.name, out.pages)) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), out.name);
            return 1;
        }
    }
    return 0;
}
