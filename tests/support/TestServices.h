#pragma once

#include "platform/Services.h"
#include "tests/support/FixedSystemFolders.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/ScriptedDialogs.h"

// One of each test double, handed out together as the window's services.
struct TestServices {
    MemorySettingsStore settings;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    FixedSystemFolders folders;

    Services services() { return Services { settings, dialogs, shell, folders }; }
};
