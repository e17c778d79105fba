#pragma once

class SettingsStore;
class Dialogs;
class Shell;
class SystemFolders;

// The platform services a window needs, handed in at construction.
struct Services {
    SettingsStore& settings;
    Dialogs& dialogs;
    Shell& shell;
    SystemFolders& folders;
};
