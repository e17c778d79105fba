#pragma once

#include "platform/ExistingFilesChoice.h"

#include <QString>

// The questions a save asks before it writes anything. The windows answer
// them with message boxes; tests script the answers.
class SaveQuestions {
public:
    virtual ~SaveQuestions() = default;

    // Yes/No: true lets the save replace input files with their reduced files.
    virtual bool confirmReplacingOriginals(const QString& question) = 0;
    // Yes/No: true saves the results larger than their originals too.
    virtual bool confirmSavingLarger(const QString& question) = 0;
    // Replace / Skip / Cancel about files already at their destinations.
    virtual ExistingFilesChoice askAboutExistingFiles(const QString& question) = 0;
};
