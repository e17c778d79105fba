/*
 * Paints a scanned colour print into an 800 x 600 RGB page: a white border, then each inner
 * pixel's centre mapped to u and v in [0, 1) and coloured by scene. scene picks a layer by testing
 * in order: the tree silhouette, sky above the far ridge, hills down to the horizon, water that
 * mirrors the upper half, then grass. Colours are doubles that may leave 0 to 255 and are rounded
 * and clamped only when stored.
 */
#include "ColourPhoto.h"

#include "SampleRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kBorder = 26;
constexpr int kBottomBorder = 74; // prints keep a wider margin below the picture
constexpr double kHorizon = 0.58;

struct Colour {
    double r, g, b;
};

Colour mix(Colour a, Colour b, double t)
{
    // Clamping t pins out-of-range weights, such as (v - far) * 6 past 1, to the end colour.
    t = std::clamp(t, 0.0, 1.0);
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

double ridge(double u, double base, double scale, double phase)
{
    // The three sine weights sum to 1, so the edge stays within base ± scale: the far ridge lies
    // between v 0.44 and 0.56.
    return base
        - scale
        * (0.5 * std::sin(u * 7.0 + phase) + 0.3 * std::sin(u * 17.0 + 2 * phase)
            + 0.2 * std::sin(u * 41.0 + phase));
}

// Sky with a sun so bright that its disc and halo burn out to pure white.
Colour sky(double u, double v)
{
    Colour c = mix({ 52, 96, 178 }, { 236, 196, 150 }, v / kHorizon);
    // Distance from the sun at (0.7, 0.3) with u weighted by 1.33; glow is 260 at the centre and
    // about 96 at distance 0.07, so added to the sky it passes 255 and clamps to white.
    const double sun = std::hypot((u - 0.7) * 1.33, v - 0.3);
    const double glow = 260 * std::exp(-sun / 0.07);
    // Cloud shows only where the sine product is positive, in a band centred on v = 0.16.
    const double cloud
        = std::max(0.0, std::sin(u * 9 + 1) * std::sin(v * 23)) * std::exp(-std::pow((v - 0.16) / 0.06, 2));
    return mix({ c.r + glow, c.g + glow * 0.95, c.b + glow * 0.8 }, { 250, 240, 235 }, cloud * 0.8);
}

// The tree against the light is a black silhouette: a tapering trunk, two
// boughs and a crown of round clumps.
bool tree(double u, double v)
{
    // Trunk half-width is 0.008 down to v = 0.5 and widens below; the trunk starts only below v =
    // 0.3.
    const double trunkHalf = 0.008 + 0.01 * std::max(0.0, v - 0.5);
    if (std::abs(u - 0.16 - 0.02 * std::sin(v * 9)) < trunkHalf && v > 0.3)
        return true;
    for (double side : { -1.0, 1.0 }) {
        const double t = (0.5 - v) / 0.2; // along a bough rising from the trunk
        if (t > 0 && t < 1 && std::abs(u - (0.16 + side * 0.08 * t)) < 0.006)
            return true;
    }
    // Built once from a fixed seed, so every call tests the same 18 clumps.
    static const auto clumps = [] {
        std::vector<std::array<double, 3>> list;
        SampleRandom random(77);
        for (int i = 0; i < 18; ++i)
            list.push_back({ 0.16 + random.between(-0.1, 0.1), 0.27 + random.between(-0.1, 0.08),
                random.between(0.025, 0.05) });
        return list;
    }();
    for (const auto& c : clumps)
        if (std::hypot((u - c[0]) * 1.33, v - c[1]) < c[2])
            return true;
    return false;
}

Colour scene(double u, double v, int x, int y)
{
    // Tested first so the silhouette covers every other layer.
    if (tree(u, v))
        return { 0, 0, 0 };
    const double far = ridge(u, 0.50, 0.06, 0.3), near = ridge(u + 0.4, 0.56, 0.05, 1.7);
    const double noise = (hashNoise(x, y, 7) - 0.5) * 4;
    if (v < far && v < kHorizon)
        return sky(u, v);
    // Between the far ridge and the horizon the hill darkens towards its shadow colour, fully by
    // 1/6 below the ridge.
    if (v < kHorizon)
        return mix(
            v < near ? Colour { 120, 118, 150 } : Colour { 58, 74, 70 }, { 30, 40, 38 }, (v - far) * 6);
    if (v < 0.8) { // water mirrors hills and sky, broken by small ripples
        const double ripple = 0.006 * std::sin(u * 47 + v * 330) + 0.003 * std::sin(u * 13 - v * 610);
        // Reflects about the horizon: v = 0.7 looks up at about 0.46, showing sky if that is above
        // the far ridge, a flat hill tone otherwise.
        const double mirrored = std::max(0.0, 2 * kHorizon - v + ripple);
        const Colour c = mirrored < kHorizon && mirrored >= far ? mix({ 58, 74, 70 }, { 120, 118, 150 }, 0.4)
                                                                : sky(u, mirrored);
        return { c.r * 0.7 + 6 + noise, c.g * 0.74 + 8 + noise, c.b * 0.8 + 14 + noise };
    }
    // The second term samples y / 5, so runs of five rows share a value and the grass streaks
    // vertically.
    const double grass = (hashNoise(x, y, 11) - 0.5) * 22 + (hashNoise(x, y / 5, 13) - 0.5) * 24;
    return mix({ 74 + grass, 104 + grass, 40 + grass * 0.5 }, { 20, 30, 12 }, (v - 0.8) * 3.5);
}

} // namespace

SamplePage makeColourPhoto()
{
    SamplePage page;
    page.width = kWidth;
    page.height = kHeight;
    page.samplesPerPixel = 3;
    page.photometric = 2; // PHOTOMETRIC_RGB
    page.dpi = 150;
    page.description = "Velmora sample: colour photo print";
    page.pixels.assign(static_cast<size_t>(kWidth) * kHeight * 3, 255); // white print border
    const int innerWidth = kWidth - 2 * kBorder, innerHeight = kHeight - kBorder - kBottomBorder;
    for (int y = kBorder; y < kBorder + innerHeight; ++y) {
        for (int x = kBorder; x < kBorder + innerWidth; ++x) {
            // Adding 0.5 samples pixel centres; the inner area is 748 x 500.
            const double u = (x - kBorder + 0.5) / innerWidth, v = (y - kBorder + 0.5) / innerHeight;
            const Colour c = scene(u, v, x, y);
            std::uint8_t* p = &page.pixels[(static_cast<size_t>(y) * kWidth + x) * 3];
            p[0] = static_cast<std::uint8_t>(std::clamp(std::lround(c.r), 0L, 255L));
            p[1] = static_cast<std::uint8_t>(std::clamp(std::lround(c.g), 0L, 255L));
            p[2] = static_cast<std::uint8_t>(std::clamp(std::lround(c.b), 0L, 255L));
        }
    }
    return page;
}
