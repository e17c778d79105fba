#pragma once

#include <QByteArray>

// Writes all of `bytes` at the descriptor's position, going on after short writes and EINTR.
// False with errno set when a write fails.
bool writeAllBytes(int fd, const QByteArray& bytes);
// Reads the whole file from its start into `bytes`, whatever the descriptor's position.
// False with errno set when a read fails.
bool readAllBytes(int fd, QByteArray& bytes);
