/*
 * Draws the three pages of a letter, each on its own InkCanvas with its own skew and a
 * SampleRandom seeded 1000 + index, so no page's content depends on another's. A page writer lays
 * out text and rules through TextScribe, speckles add dust, and toBlackAndWhite thresholds the
 * coverage into a 1-bit page. The y that paragraph returns chains blocks down the page.
 */
#include "LetterPages.h"

#include "InkCanvas.h"
#include "SampleRandom.h"
#include "TextScribe.h"

#include <cmath>

namespace {

constexpr int kWidth = 1654; // A4 at 200 dpi
constexpr int kHeight = 2339;
constexpr double kLeft = 200;
// 1254 pixels.
constexpr double kTextWidth = kWidth - 2 * kLeft;

const TextStyle kBody { 15, 2.6, 40, 1.0 };
const TextStyle kSmall { 11, 2.0, 29, 1.0 };
const TextStyle kBold { 16, 4.2, 42, 1.0 };
const TextStyle kTitle { 24, 5.5, 60, 1.0 };

void pageFooter(InkCanvas& canvas, TextScribe& scribe, int pageNumber)
{
    // Footer rule 200 pixels above the bottom, with a short line and the page number below it.
    canvas.stroke(kLeft, kHeight - 200, kWidth - kLeft, kHeight - 200, 2.0);
    scribe.line(kLeft, kHeight - 160, kTextWidth * 0.6, kSmall, false);
    scribe.write(std::to_string(pageNumber), kWidth - kLeft - 20, kHeight - 160, kSmall);
}

void signature(InkCanvas& canvas, double x0, double y0)
{
    double lastX = x0, lastY = y0;
    // 400 joined segments follow the curve; each starts where the last ended, and the round ends
    // hide the joins. The trace runs 360 pixels right with a wobble of 28 and climbs 24.
    for (int i = 1; i <= 400; ++i) {
        const double t = i / 400.0;
        const double x = x0 + t * 360 + 28 * std::sin(t * 33);
        const double y = y0 + 34 * std::sin(t * 19) * std::cos(t * 4) - 24 * t;
        canvas.stroke(lastX, lastY, x, y, 2.6);
        lastX = x;
        lastY = y;
    }
}

void speckles(InkCanvas& canvas, SampleRandom& random, int count)
{
    for (int i = 0; i < count; ++i)
        canvas.disc(random.between(0, kWidth), random.between(0, kHeight), random.between(0.7, 1.7));
}

void firstPage(InkCanvas& canvas, TextScribe& scribe)
{
    // Letterhead mark at (260, 230): a ring with a solid disc inside it.
    canvas.ring(kLeft + 60, 230, 52, 9);
    canvas.disc(kLeft + 60, 230, 24);
    scribe.write(scribe.word(7, true), kLeft + 140, 250, kTitle);
    double y = 170;
    // Four short sender lines stacked at the right, starting at y = 170.
    for (int i = 0; i < 4; ++i, y += kSmall.lineSpacing)
        scribe.line(kWidth - kLeft - 360, y, 360, kSmall, false);
    canvas.stroke(kLeft, 340, kWidth - kLeft, 340, 3.0);
    y = 460;
    for (int i = 0; i < 4; ++i, y += kBody.lineSpacing)
        scribe.line(kLeft, y, 420, kBody, false);
    scribe.write(scribe.number(2) + ". " + scribe.word(7, true) + " " + scribe.number(4),
        kWidth - kLeft - 330, 700, kBody);
    scribe.line(kLeft, 800, kTextWidth * 0.7, kBold, false);
    scribe.write(scribe.word(4, true) + " " + scribe.word(3, true) + " " + scribe.word(8, true) + ",", kLeft,
        900, kBody);
    y = 980;
    for (int lines : { 5, 7, 6, 6 })
        y = scribe.paragraph(kLeft, y, kTextWidth, lines, kBody);
    pageFooter(canvas, scribe, 1);
}

void secondPage(InkCanvas& canvas, TextScribe& scribe)
{
    double y = scribe.paragraph(kLeft, 260, kTextWidth, 9, kBody);
    y = scribe.paragraph(kLeft, y, kTextWidth, 6, kBody);
    // A table of figures: ruled grid, a bold header row, numbers in the cells.
    const double top = y, rowHeight = 56, columns[] = { 0, 420, 640, 860, 1060, kTextWidth };
    for (int r = 0; r <= 9; ++r)
        canvas.stroke(
            kLeft, top + r * rowHeight, kWidth - kLeft, top + r * rowHeight, r <= 1 || r == 9 ? 3.2 : 1.8);
    for (double c : columns)
        canvas.stroke(kLeft + c, top, kLeft + c, top + 9 * rowHeight, 1.8);
    for (int r = 0; r < 9; ++r) {
        const double baseline = top + r * rowHeight + 38;
        scribe.line(kLeft + 14, baseline, columns[1] - 40, r == 0 ? kBold : kBody, false);
        for (int c = 1; c < 5; ++c)
            scribe.write(r == 0 ? scribe.word(4, true) : scribe.number(2 + c % 3) + "," + scribe.number(2),
                kLeft + columns[c] + 16, baseline, r == 0 ? kBold : kBody);
    }
    y = top + 9 * rowHeight + 80;
    for (int lines : { 6, 4 })
        y = scribe.paragraph(kLeft, y, kTextWidth, lines, kBody);
    pageFooter(canvas, scribe, 2);
}

void thirdPage(InkCanvas& canvas, TextScribe& scribe)
{
    double y = scribe.paragraph(kLeft, 260, kTextWidth, 7, kBody);
    for (int i = 0; i < 5; ++i, y += kBody.lineSpacing * 1.3) {
        // The bullet disc sits half an x-height above the line's y; items are 1.3 line spacings
        // apart and grow from 0.5 to 0.82 of the text width.
        canvas.disc(kLeft + 30, y - kBody.xHeight / 2, 6);
        scribe.line(kLeft + 70, y, kTextWidth * (0.5 + 0.08 * i), kBody, false);
    }
    y = scribe.paragraph(kLeft, y + 40, kTextWidth, 8, kBody);
    y = scribe.paragraph(kLeft, y, kTextWidth, 4, kBody);
    scribe.write(scribe.word(5, true) + " " + scribe.word(9, false) + ",", kLeft, y + 20, kBody);
    // Signature 160 pixels below the closing line, with the name 100 further down.
    signature(canvas, kLeft + 10, y + 160);
    scribe.write(scribe.word(6, true) + " " + scribe.word(8, true), kLeft, y + 260, kBody);
    scribe.line(kLeft, y + 300, 380, kSmall, false);
    scribe.write(scribe.word(9, true) + ": " + scribe.number(1), kLeft, y + 420, kSmall);
    pageFooter(canvas, scribe, 3);
}

// Black where the ink covers more than about half a pixel; the threshold wobbles
// a little from pixel to pixel so that edges look scanned, not drawn.
SamplePage toBlackAndWhite(const InkCanvas& canvas, int index)
{
    SamplePage page;
    page.width = canvas.width();
    page.height = canvas.height();
    page.bitsPerSample = 1;
    page.photometric = 0; // PHOTOMETRIC_MINISWHITE: a set bit is black, as in fax and scanner files
    page.dpi = 200;
    page.description = "Velmora sample: scanned letter, page " + std::to_string(index + 1);
    // Zeroed bytes start every pixel white.
    page.pixels.assign(page.rowBytes() * page.height, 0);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (canvas.coverage(x, y) > 0.5 + 0.3 * (hashNoise(x, y, 17 + index) - 0.5))
                page.pixels[y * page.rowBytes() + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return page;
}

} // namespace

std::vector<SamplePage> makeLetterPages()
{
    std::vector<SamplePage> pages;
    const double skews[] = { 0.35, -0.2, 0.15 };
    void (*const writers[])(InkCanvas&, TextScribe&) = { firstPage, secondPage, thirdPage };
    for (int i = 0; i < 3; ++i) {
        SampleRandom random(1000 + i);
        InkCanvas canvas(kWidth, kHeight, skews[i]);
        TextScribe scribe(canvas, random);
        writers[i](canvas, scribe);
        speckles(canvas, random, 140);
        pages.push_back(toBlackAndWhite(canvas, i));
    }
    return pages;
}
