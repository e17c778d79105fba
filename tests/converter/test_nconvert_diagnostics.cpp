// Which of libtiff's messages fail a file: everything on image data; in a directory, all but those
// about fields libtiff does not know (which are never copied) and the old-style JPEG notice.
#include "common/Diagnostics.h"

#include <gtest/gtest.h>

using nconvert::Diagnostics;

namespace {

struct Message {
    const char* text;
    bool error;
    Diagnostics::Phase phase;
    bool fails;
};

TEST(Diagnostics, OnlyWhatCannotChangeAPixelIsTolerated)
{
    using Phase = Diagnostics::Phase;
    const Message messages[] = {
        { "Null count for \"Tag 34022\" (type 4, writecount -3, passcount 1)", true, Phase::Directory,
            false },
        { "IO error during reading of \"Tag 34027\"; tag ignored", false, Phase::Directory, false },
        { "Unknown field with tag 34016 (0x84e0) encountered", false, Phase::Directory, false },
        { "Deprecated and troublesome old-style JPEG compression mode, please convert", false, Phase::Pixels,
            false },
        { "Null count for \"Tag 34022\" (type 4, writecount -3, passcount 1)", true, Phase::Pixels, true },
        { "Incorrect count for \"FillOrder\"; tag ignored", false, Phase::Directory, true },
        { "Incorrect count for \"SampleFormat\"", true, Phase::Directory, true },
        { "Null count for \"Tag \" (type 4)", true, Phase::Directory, true },
        { "Not enough data at scanline 3 (Tag 34022)", true, Phase::Pixels, true },
    };
    for (const Message& message : messages) {
        SCOPED_TRACE(message.text);
        Diagnostics sink;
        sink.setPhase(message.phase);
        if (message.error)
            sink.onError("module", message.text);
        else
            sink.onWarning("module", message.text);
        EXPECT_EQ(sink.failed(), message.fails);
    }
}

} // namespace
