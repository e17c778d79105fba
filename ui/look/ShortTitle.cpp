/*
 * Cuts a title at its last blank until it fits. Example: a 45-character title with its last blank
 * at position 38 is cut once, to 38 characters.
 */
#include "ui/look/ShortTitle.h"

namespace {

constexpr int kLongestShortTitle = 40;

} // namespace

QString shortTitle(const QString& title)
{
    QString result = title;
    do {
        const int lastBlank = result.lastIndexOf(QLatin1Char(' '));
        if (lastBlank < 0)
            break;
        result.truncate(lastBlank);
    } while (result.size() > kLongestShortTitle);
    return result;
}
