/*
 * Runs handler statements one at a time, catching anything they throw and reporting it in the
 * Application Error box with the handler's location and a step number. step takes the running
 * number and advances it, while stepAt uses a number the caller gives and leaves the running count
 * alone.
 */
#include "platform/ErrorTrap.h"

#include "platform/Dialogs.h"

namespace {
const QString kHandlerLocationPrefix = QStringLiteral("in Molvane2021/08/31.");
const QString kUnknownFailure = QStringLiteral("Unknown error");
} // namespace

ErrorTrap::ErrorTrap(Dialogs& dialogs, QWidget* owner, const QString& location)
    : m_dialogs(dialogs)
    , m_owner(owner)
    , m_locationText(kHandlerLocationPrefix + location + QLatin1Char(' '))
{
}

bool ErrorTrap::step(const std::function<void()>& statement)
{
    const int line = m_line;
    // The number advances by two whether or not the statement fails, so the steps keep 100, 102,
    // 104 in order.
    m_line += 2;
    return stepAt(line, statement);
}

bool ErrorTrap::stepAt(int line, const std::function<void()>& statement)
{
    QString description;
    try {
        statement();
        return true;
    } catch (const std::exception& failure) {
        description = QString::fromUtf8(failure.what());
    } catch (...) {
        // Exceptions not derived from std::exception carry no text, so a fixed description is
        // used.
        description = kUnknownFailure;
    }
    m_dialogs.applicationError(m_owner, messageText(description, m_locationText, line));
    return false;
}

QString ErrorTrap::messageText(const QString& description, const QString& locationText, int line)
{
    // Description first, then the location and line, then a request for a screenshot; the "\r"
    // breaks become newlines in QtDialogs before display.
    return description + QStringLiteral("\r\n") + locationText + QStringLiteral("at line ")
        + QString::number(line) + QStringLiteral("\r\r")
        + QStringLiteral("Please email screenshot of this message to ")
        + QString::fromLatin1(kSupportAddress);
}
