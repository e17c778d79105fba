/*
 * Produces a 1100 x 1500 grey book page in two passes: writeText lays text and the illustration
 * frame down as ink coverage on an InkCanvas, then each pixel takes a base tone from picture
 * inside kPicture or paper outside and is pulled towards kInk by that coverage. The canvas must be
 * fully written before the pixel pass reads it.
 */
#include "GreyPage.h"

#include "InkCanvas.h"
#include "SampleRandom.h"
#include "TextScribe.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 1500;
constexpr double kMargin = 110;
constexpr double kColumn = 420;
constexpr double kGap = 40;
constexpr double kInk = 28;

struct Box {
    double left, top, right, bottom;
    // Half-open: the right and bottom edges fall outside.
    bool contains(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
};
constexpr Box kPicture { kMargin, 560, kWidth - kMargin, 1000 };

const TextStyle kText { 11, 1.8, 29, 0.95 };
const TextStyle kHeading { 20, 4.2, 50, 0.95 };

// Paper lit from the top left, darkening towards the bound edge on the left.
double paper(double x, double y)
{
    // 242 at the top left and 16 less at the bottom right; the exp term darkens the bound edge by
    // 80 at x = 0 and about 29 at x = 45.
    return 242 - 16 * (x / kWidth) * (y / kHeight) - 80 * std::exp(-x / 45.0);
}

// A lit sphere on a floor before a graded wall.
double picture(double x, double y)
{
    const double u = (x - kPicture.left) / (kPicture.right - kPicture.left);
    const double v = (y - kPicture.top) / (kPicture.bottom - kPicture.top);
    const double floorLine = 0.72;
    // The wall falls from 205 at the top to about 155 at the floor line; the floor starts at 150.
    double value = v < floorLine ? 205 - 70 * v : 150 - 40 * (v - floorLine);
    const double shadow = std::hypot((u - 0.58) / 0.2, (v - 0.8) / 0.05);
    // Elliptical shadow under the sphere, up to 55 darker at its centre.
    if (v >= floorLine && shadow < 1.0)
        value -= 55 * (1 - shadow * shadow);
    const double cx = 0.5, cy = 0.48, r = 0.27,
                 aspect = (kPicture.right - kPicture.left) / (kPicture.bottom - kPicture.top);
    // The box is 880 by 440, so aspect is 2, and scaling u by it makes the sphere round in pixels.
    const double dx = (u - cx) * aspect, dy = v - cy;
    if (dx * dx + dy * dy < r * r) {
        const double nx = dx / r, ny = dy / r, nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
        const double light = std::max(0.0, -0.5 * nx - 0.6 * ny + 0.62 * nz);
        // Diffuse light from the upper left plus a narrow highlight; the peak can pass 255 and is
        // clamped when stored.
        value = 45 + 190 * light + 25 * std::pow(light, 30);
    }
    return value;
}

void writeText(InkCanvas& canvas, TextScribe& scribe)
{
    scribe.write(scribe.word(5, true) + " " + scribe.word(3, false) + " " + scribe.word(7, false), kMargin,
        160, kHeading);
    scribe.line(kMargin, 210, 600, kText, false);
    for (double column : { kMargin, kMargin + kColumn + kGap }) {
        scribe.paragraph(column, 290, kColumn, 5, kText);
        scribe.paragraph(column, 1100, kColumn, 9, kText);
    }
    scribe.paragraph(kMargin + kColumn + kGap, 1400, kColumn, 1, kText);
    // Four bars 3 pixels thick at strength 0.9 frame the picture; the horizontals overhang by 1.5
    // to close the corners.
    canvas.fillRect(kPicture.left - 1.5, kPicture.top - 1.5, kPicture.right + 1.5, kPicture.top + 1.5, 0.9);
    canvas.fillRect(
        kPicture.left - 1.5, kPicture.bottom - 1.5, kPicture.right + 1.5, kPicture.bottom + 1.5, 0.9);
    canvas.fillRect(kPicture.left - 1.5, kPicture.top, kPicture.left + 1.5, kPicture.bottom, 0.9);
    canvas.fillRect(kPicture.right - 1.5, kPicture.top, kPicture.right + 1.5, kPicture.bottom, 0.9);
    scribe.line(kMargin + 120, 1040, 640, kText, false);
    std::string pageNumber = "1";
    pageNumber += scribe.number(2);
    scribe.write(pageNumber, kWidth / 2.0 - 15, 1455, kText);
}

} // namespace

SamplePage makeGreyPage()
{
    SampleRandom random(2024);
    InkCanvas canvas(kWidth, kHeight);
    TextScribe scribe(canvas, random);
    writeText(canvas, scribe);

    SamplePage page;
    page.width = kWidth;
    page.height = kHeight;
    page.photometric = 1; // PHOTOMETRIC_MINISBLACK
    page.dpi = 150;
    page.description = "Velmora sample: grey book page";
    page.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double base = kPicture.contains(x, y) ? picture(x, y) : paper(x, y);
            const double ink = canvas.coverage(x, y);
            // Linear blend: paper at 240 under half ink gives 134.
            const double value = base * (1 - ink) + kInk * ink;
            page.pixels[static_cast<size_t>(y) * kWidth + x]
                = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
    }
    return page;
}
