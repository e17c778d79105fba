#pragma once

#include "platform/AppError.h"

#include <QString>
#include <functional>

class Dialogs;
class QWidget;

inline constexpr const char* kSupportAddress = "support@kestrova.example";

// Runs the statements of one handler as numbered steps (100, 102, 104, ...).
// A step that throws shows the "Application Error" box naming the location and
// the step's number, and the handler goes on with the next step.
class ErrorTrap {
public:
    // location: the handler's name as the box shows it (shown as "in Molvane2021/08/31.<location> ").
    ErrorTrap(Dialogs& dialogs, QWidget* owner, const QString& location);

    // Runs one statement; returns false when it failed (and the box was shown).
    // Any std::exception counts as a failure; its what() is the description.
    bool step(const std::function<void()>& statement);
    // Runs a statement that keeps a fixed line number (one inside a loop);
    // the numbering of the following steps is unchanged.
    bool stepAt(int line, const std::function<void()>& statement);
    // Line number the next step will carry.
    int nextLine() const { return m_line; }

    // The box's text for a failure at line of the code at locationText (e.g. "in
    // Molvane2021/08/31.<location> ").
    static QString messageText(const QString& description, const QString& locationText, int line);

private:
    Dialogs& m_dialogs;
    QWidget* m_owner;
    QString m_locationText;
    int m_line = 100;
};
