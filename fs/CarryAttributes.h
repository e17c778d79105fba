#pragma once

#include <QString>
#include <ctime>
#include <sys/types.h>

// Gives the file open as `target` what the file open as `original` is besides
// its bytes: owner and group, permission bits (set-id and sticky bits too),
// and every extended attribute, ACLs included (they are the system.posix_acl_*
// attributes); extended attributes that only the target has are removed.
// Returns an empty text when all of it was kept, else what could not be kept
// and the system's reason: "its owner and group (operation not permitted)".
QString carryAttributes(int original, int target);

// Reads the target's permission bits back: the kernel drops a set-id bit without an error where the
// process may not set it (a group it is not in). Empty when they are `wanted`, else what is lost:
// "its permissions (set-group-id)".
QString permissionsKept(int target, mode_t wanted);

// Sets the target's access and modification times; the same kind of text.
QString carryTimes(const timespec& accessed, const timespec& modified, int target);
