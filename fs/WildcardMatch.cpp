/*
 * Matches file names against wildcard patterns by case-folding both to UCS-4 code points and
 * scanning greedily with a single backtrack point. When that fails, a pattern ending in ".*" gets
 * a second try with those two characters cut off, so such patterns also match names without a dot.
 */
#include "fs/WildcardMatch.h"

#include <QList>

namespace {
using Text = QList<uint>;

// Greedy match with one backtrack point for the last "*": linear in practice.
bool matchCodes(const Text& name, const Text& pattern)
{
    qsizetype n = 0, p = 0, starAt = -1, resumeName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeName = n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            // After a mismatch following a star, the star swallows one more name character and the
            // pattern restarts just after it; e.g. "*b" on "ab" first tries "b" against "a",
            // fails, then resumes at name index 1 and matches.
            n = ++resumeName;
        } else {
            return false;
        }
    }
    // Trailing stars can match an empty remainder of the name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

Text folded(const QString& text)
{
    return text.toCaseFolded().toUcs4();
}
} // namespace

bool matchesWildcard(const QString& name, const QString& pattern)
{
    const Text foldedName = folded(name);
    if (matchCodes(foldedName, folded(pattern)))
        return true;
    return pattern.endsWith(QStringLiteral(".*")) && matchCodes(foldedName, folded(pattern.chopped(2)));
}
