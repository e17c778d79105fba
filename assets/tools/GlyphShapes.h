#pragma once

#include <map>
#include <vector>

// Hand-made letter-like shapes. Each glyph is a few polylines in units of the
// x-height: x from 0 to its advance, y up from the baseline (ascenders reach
// 1.6, capitals 1.45, descenders -0.6). They only have to read as text from a
// distance, which is all a sample page needs.
struct GlyphPoint {
    double x;
    double y;
};
using GlyphStroke = std::vector<GlyphPoint>;

struct Glyph {
    double advance = 0.6;
    std::vector<GlyphStroke> strokes;
};

// The shapes by character: lower-case a-z, a few capitals and digits.
const std::map<char, Glyph>& glyphShapes();
