#pragma once

#include <QStringList>
#include <functional>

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
// Tests only: `step` is called with what is noted, on the thread doing the work, at every noted
// step from now on (to stop or act between two steps of a save); an empty function ends it.
void onEachStep(std::function<void(const char* what)> step);

} // namespace FileWorkWatch

// Marks file work by the calling function, `what` naming it ("quietDelete").
void noteFileWork(const char* what);
