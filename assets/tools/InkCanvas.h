#pragma once

#include <cstddef>
#include <vector>

// A page of ink coverage (0 = paper, 1 = full ink) drawn with anti-aliased
// shapes. Shapes are given in page coordinates (pixels, y down); the page may
// be turned by a small angle to imitate a sheet lying slightly askew on a scanner.
class InkCanvas {
public:
    InkCanvas(int width, int height, double skewDegrees = 0.0);

    int width() const { return width_; }
    int height() const { return height_; }
    double coverage(int x, int y) const { return ink_[static_cast<size_t>(y) * width_ + x]; }

    // A straight stroke with round ends.
    void stroke(double x0, double y0, double x1, double y1, double thickness, double strength = 1.0);
    void disc(double cx, double cy, double radius, double strength = 1.0);
    void ring(double cx, double cy, double radius, double thickness, double strength = 1.0);
    void fillRect(double left, double top, double right, double bottom, double strength = 1.0);

private:
    // Paints every pixel whose centre lies within the page box; signedDistance
    // gives the distance of a page point from the shape's edge (negative inside).
    template <typename SignedDistance>
    void paint(
        double left, double top, double right, double bottom, double strength, SignedDistance signedDistance);
    void toPixel(double px, double py, double& x, double& y) const;
    void toPage(double x, double y, double& px, double& py) const;

    int width_;
    int height_;
    double cos_;
    double sin_;
    std::vector<float> ink_;
};
