/*
 * Holds a float coverage per pixel. Each shape gives a page-space box and a signed distance, and
 * paint maps the box into pixels through the skew, then maps every pixel centre back to the page
 * to evaluate the distance. Shapes are thus drawn turned without rotating their own maths.
 */
#include "InkCanvas.h"

#include <algorithm>
#include <cmath>

// A skew of 0.35 degrees moves a point 800 pixels from the centre by about 4.9 pixels.
InkCanvas::InkCanvas(int width, int height, double skewDegrees)
    : width_(width)
    , height_(height)
    , cos_(std::cos(skewDegrees * M_PI / 180.0))
    , sin_(std::sin(skewDegrees * M_PI / 180.0))
    , ink_(static_cast<size_t>(width) * height, 0.0f)
{
}

// Turning happens about the page centre.
void InkCanvas::toPixel(double px, double py, double& x, double& y) const
{
    const double dx = px - width_ / 2.0, dy = py - height_ / 2.0;
    x = width_ / 2.0 + dx * cos_ - dy * sin_;
    y = height_ / 2.0 + dx * sin_ + dy * cos_;
}

// The inverse of toPixel: the same turn with the sine's sign flipped.
void InkCanvas::toPage(double x, double y, double& px, double& py) const
{
    const double dx = x - width_ / 2.0, dy = y - height_ / 2.0;
    px = width_ / 2.0 + dx * cos_ + dy * sin_;
    py = height_ / 2.0 - dx * sin_ + dy * cos_;
}

template <typename SignedDistance>
void InkCanvas::paint(
    double left, double top, double right, double bottom, double strength, SignedDistance signedDistance)
{
    double xs[4], ys[4];
    toPixel(left, top, xs[0], ys[0]);
    toPixel(right, top, xs[1], ys[1]);
    toPixel(left, bottom, xs[2], ys[2]);
    toPixel(right, bottom, xs[3], ys[3]);
    // All four corners are mapped because a turned box's extent can lie at any of them; one extra
    // pixel keeps the soft edge, and clamping to the page can leave an empty range that skips the
    // loops.
    const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))) - 1);
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))) - 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            double px, py;
            toPage(x + 0.5, y + 0.5, px, py);
            // Distance -0.5 or less gives full cover, 0 gives half, 0.5 gives none; taking the max
            // rather than adding keeps overlapping shapes from darkening past the strongest.
            const double cover = std::clamp(0.5 - signedDistance(px, py), 0.0, 1.0) * strength;
            float& cell = ink_[static_cast<size_t>(y) * width_ + x];
            cell = std::max(cell, static_cast<float>(cover));
        }
    }
}

void InkCanvas::stroke(double x0, double y0, double x1, double y1, double thickness, double strength)
{
    const double half = thickness / 2.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double lengthSquared = dx * dx + dy * dy;
    paint(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
        strength, [&](double px, double py) {
            // Projecting onto the segment and clamping t gives the round ends; a zero-length
            // stroke becomes a dot.
            double t = lengthSquared > 0 ? ((px - x0) * dx + (py - y0) * dy) / lengthSquared : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - half;
        });
}

void InkCanvas::disc(double cx, double cy, double radius, double strength)
{
    paint(cx - radius, cy - radius, cx + radius, cy + radius, strength,
        [&](double px, double py) { return std::hypot(px - cx, py - cy) - radius; });
}

void InkCanvas::ring(double cx, double cy, double radius, double thickness, double strength)
{
    const double outer = radius + thickness / 2.0;
    paint(cx - outer, cy - outer, cx + outer, cy + outer, strength, [&](double px, double py) {
        // A band of the given thickness centred on radius.
        return std::abs(std::hypot(px - cx, py - cy) - radius) - thickness / 2.0;
    });
}

void InkCanvas::fillRect(double left, double top, double right, double bottom, double strength)
{
    paint(left, top, right, bottom, strength, [&](double px, double py) {
        return std::max(std::max(left - px, px - right), std::max(top - py, py - bottom));
    });
}
