#pragma once

#include "InkCanvas.h"
#include "SampleRandom.h"

#include <string>

// Pen settings for text-like writing, in pixels.
struct TextStyle {
    double xHeight = 15;
    double strokeWidth = 2.6;
    double lineSpacing = 40;
    double strength = 1.0;
};

// Writes words of made-up letters onto a canvas: single words, justified lines
// and whole paragraphs. The words are random but reproducible.
class TextScribe {
public:
    TextScribe(InkCanvas& canvas, SampleRandom& random)
        : canvas_(canvas)
        , random_(random)
    {
    }

    // Draws the given characters at (x, baseline); returns the width used.
    double write(const std::string& text, double x, double baseline, const TextStyle& style);
    double measure(const std::string& text, const TextStyle& style) const;

    // A made-up word of the given length (capitalised on request).
    std::string word(int letters, bool capital);
    std::string number(int digits);

    // One line of words filling `width`; spread to the full width when justified.
    void line(double x, double baseline, double width, const TextStyle& style, bool justified);
    // A paragraph of `lines` lines starting at `baseline`; returns the next free baseline.
    double paragraph(double x, double baseline, double width, int lines, const TextStyle& style);

private:
    std::string nextWord();

    InkCanvas& canvas_;
    SampleRandom& random_;
    bool sentenceStart_ = true;
};
