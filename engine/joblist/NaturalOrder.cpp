#include "engine/joblist/NaturalOrder.h"

#include <algorithm>

namespace {

// The run of digits that starts at `from`.
QStringView digitsAt(const QString& name, qsizetype from)
{
    qsizetype end = from;
    while (end < name.size() && name.at(end).isDigit())
        ++end;
    return QStringView(name).mid(from, end - from);
}

// Digit runs compared by value: without leading zeros, the longer is larger, else the first
// differing digit decides.
int compareNumbers(QStringView left, QStringView right)
{
    while (left.size() > 1 && left.front() == QLatin1Char('0'))
        left = left.mid(1);
    while (right.size() > 1 && right.front() == QLatin1Char('0'))
        right = right.mid(1);
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return left.compare(right);
}

// Digit runs by value, other characters one by one without regard to case. QCollator's numeric
// mode would do this, but it needs a Qt built with ICU, which this one need not be.
int compareNaturally(const QString& left, const QString& right)
{
    qsizetype l = 0;
    qsizetype r = 0;
    while (l < left.size() && r < right.size()) {
        if (left.at(l).isDigit() && right.at(r).isDigit()) {
            const QStringView leftNumber = digitsAt(left, l);
            const QStringView rightNumber = digitsAt(right, r);
            if (const int order = compareNumbers(leftNumber, rightNumber))
                return order;
            l += leftNumber.size();
            r += rightNumber.size();
            continue;
        }
        const char32_t leftChar = left.at(l).toCaseFolded().unicode();
        const char32_t rightChar = right.at(r).toCaseFolded().unicode();
        if (leftChar != rightChar)
            return leftChar < rightChar ? -1 : 1;
        ++l;
        ++r;
    }
    return int(l < left.size()) - int(r < right.size());
}

} // namespace

void sortNaturally(QStringList& names)
{
    std::stable_sort(names.begin(), names.end(),
        [](const QString& left, const QString& right) { return compareNaturally(left, right) < 0; });
}
