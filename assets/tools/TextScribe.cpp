/*
 * Draws made-up words in stroke glyphs onto an InkCanvas, taking every random choice from the
 * shared SampleRandom, so the same seed and order of calls give the same page. paragraph marks a
 * sentence start and calls line for each row. line takes words from nextWord, fits them with
 * measure and draws them with write. sentenceStart_ is the only state carried from one word to the
 * next.
 */
#include "TextScribe.h"

#include "GlyphShapes.h"

#include <vector>

namespace {

// Letters roughly as often as in English prose.
const char* const kLetterPool
    = "eeeeeeeeettttttaaaaaooooooiiiiinnnnnsssssrrrrhhhhlllddddcccuummwwffggyypbbvkxjz";
const char* const kCapitals = "ADEHMOTW";
const char* const kDigits = "0123470";

constexpr double kLetterGap = 0.28;
constexpr double kWordGap = 0.75;

} // namespace

double TextScribe::measure(const std::string& text, const TextStyle& style) const
{
    double width = 0;
    for (char c : text) {
        if (c == ' ') {
            width += kWordGap * style.xHeight;
            continue;
        }
        auto found = glyphShapes().find(c);
        // Mirrors write's advances so that line can fit words before drawing them; a character
        // with no glyph counts as 0.25 x-height plus the letter gap.
        const double advance = found != glyphShapes().end() ? found->second.advance : 0.25;
        width += (advance + kLetterGap) * style.xHeight;
    }
    return width;
}

double TextScribe::write(const std::string& text, double x, double baseline, const TextStyle& style)
{
    const double h = style.xHeight, pen = style.strokeWidth;
    const double start = x;
    for (char c : text) {
        if (c == ' ') {
            x += kWordGap * h;
            continue;
        }
        if (c == '.' || c == ',') {
            // A full stop is a dot resting on the baseline; a comma adds a tail that runs down and
            // to the left from it.
            canvas_.disc(x + 0.1 * h, baseline - pen / 2, pen * 0.75, style.strength);
            if (c == ',')
                canvas_.stroke(
                    x + 0.1 * h, baseline, x - 0.05 * h, baseline + 0.35 * h, pen * 0.8, style.strength);
            x += (0.25 + kLetterGap) * h;
            continue;
        }
        auto found = glyphShapes().find(c);
        if (found == glyphShapes().end())
            continue;
        for (const GlyphStroke& s : found->second.strokes) {
            // Glyph points are in x-height units with y pointing up, so y is subtracted from the
            // baseline; each pair of consecutive points becomes one stroke.
            for (size_t i = 0; i + 1 < s.size(); ++i)
                canvas_.stroke(x + s[i].x * h, baseline - s[i].y * h, x + s[i + 1].x * h,
                    baseline - s[i + 1].y * h, pen, style.strength);
        }
        x += (found->second.advance + kLetterGap) * h;
    }
    return x - start;
}

std::string TextScribe::word(int letters, bool capital)
{
    std::string w;
    const int poolSize = static_cast<int>(std::char_traits<char>::length(kLetterPool));
    for (int i = 0; i < letters; ++i)
        w += kLetterPool[random_.below(poolSize)];
    if (capital)
        w[0] = kCapitals[random_.below(8)];
    return w;
}

std::string TextScribe::number(int digits)
{
    std::string n;
    for (int i = 0; i < digits; ++i)
        n += kDigits[random_.below(7)];
    return n;
}

std::string TextScribe::nextWord()
{
    static const int lengths[] = { 1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10 };
    std::string w = word(lengths[random_.below(17)], sentenceStart_);
    sentenceStart_ = false;
    const int mark = random_.below(100);
    // About 9 words in 100 end a sentence, which capitalises the next word, and 7 in 100 take a
    // comma.
    if (mark < 9) {
        w += '.';
        sentenceStart_ = true;
    } else if (mark < 16) {
        w += ',';
    }
    return w;
}

void TextScribe::line(double x, double baseline, double width, const TextStyle& style, bool justified)
{
    std::vector<std::string> words;
    double used = 0;
    const double gap = kWordGap * style.xHeight;
    for (;;) {
        std::string w = nextWord();
        const double wordWidth = measure(w, style);
        const double needed = used + (words.empty() ? 0 : gap) + wordWidth;
        if (needed > width)
            break;
        used = needed;
        words.push_back(std::move(w));
    }
    // Leftover width is shared between the gaps: a width of 300, with 270 used and four words,
    // adds 10 to each gap.
    const double spare = justified && words.size() > 1 ? (width - used) / (words.size() - 1) : 0;
    for (const std::string& w : words)
        x += write(w, x, baseline, style) + gap + spare;
}

double TextScribe::paragraph(double x, double baseline, double width, int lines, const TextStyle& style)
{
    sentenceStart_ = true;
    for (int i = 0; i < lines; ++i) {
        const bool last = i == lines - 1;
        line(x, baseline, last ? width * random_.between(0.3, 0.85) : width, style, !last);
        baseline += style.lineSpacing;
    }
    // From baseline 100 with three lines and spacing 40, the lines sit at 100, 140 and 180, and
    // 220 + 24 = 244 is returned.
    return baseline + style.lineSpacing * 0.6;
}
