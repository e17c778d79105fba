#pragma once

#include <QStringList>

class QThread;

// A watch over which thread touches the disk. Every function of fs/ and of the
// engine that reads, writes, deletes or tests a file notes itself at its entry
// (noteFileWork); while a thread is forbidden (the window's, in tests), each
// such call made on it is recorded with what it was. Safe from any thread.
namespace FileWorkWatch {

// Calls on `thread` are recorded from now on; nullptr forbids none.
void forbidThread(QThread* thread);
// What was noted on the forbidden thread, in order.
QStringList violations();
// Forgets what was noted (the forbidden thread stays).
void reset();

} // namespace FileWorkWatch

// Marks file work by the calling function, `what` naming it ("quietDelete").
void noteFileWork(const char* what);
