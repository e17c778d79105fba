#include "ui/text/SizeText.h"

namespace {
constexpr qint64 kKilobyte = 1024;
constexpr qint64 kMegabyte = kKilobyte * 1024;
constexpr qint64 kGigabyte = kMegabyte * 1024;

// bytes / unit rounded to a whole number, halves away from zero (bytes is positive).
qint64 roundedQuotient(qint64 bytes, qint64 unit)
{
    return bytes / unit + ((bytes % unit) * 2 >= unit ? 1 : 0);
}

// bytes / unit in hundredths, halves away from zero; exact for every 64-bit count.
qint64 roundedHundredths(qint64 bytes, qint64 unit)
{
    const qint64 remainderHundredths = (bytes % unit) * 100;
    return bytes / unit * 100 + remainderHundredths / unit
        + ((remainderHundredths % unit) * 2 >= unit ? 1 : 0);
}

QLocale groupingLocale(const QLocale& locale)
{
    QLocale grouping = locale;
    grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping;
}

// "#,###": whole number with grouped digits.
QString wholeText(qint64 value, const QLocale& locale)
{
    return groupingLocale(locale).toString(value);
}

// "#,###.##": grouped whole part, the separator always, fraction digits without trailing zeros.
QString hundredthsText(qint64 hundredths, const QLocale& locale)
{
    QString text = wholeText(hundredths / 100, locale) + locale.decimalPoint();
    const int fraction = static_cast<int>(hundredths % 100);
    if (fraction % 10 != 0)
        text += locale.toString(fraction / 10) + locale.toString(fraction % 10);
    else if (fraction != 0)
        text += locale.toString(fraction / 10);
    return text;
}
} // namespace

QString fileSizeText(qint64 bytes, const QLocale& locale)
{
    if (bytes <= 1)
        return QString();
    if (bytes < kKilobyte)
        return wholeText(bytes, locale) + QStringLiteral(" Bytes");
    if (bytes < kMegabyte)
        return wholeText(roundedQuotient(bytes, kKilobyte), locale) + QStringLiteral(" KB");
    if (bytes < kGigabyte)
        return hundredthsText(roundedHundredths(bytes, kMegabyte), locale) + QStringLiteral(" MB");
    return hundredthsText(roundedHundredths(bytes, kGigabyte), locale) + QStringLiteral(" GB");
}
