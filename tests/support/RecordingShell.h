#pragma once

#include "platform/Shell.h"

#include <QList>
#include <QStringList>
#include <utility>

// Shell that only records what it was asked to open, and answers `opens`. With `failsLater` it
// answers true and keeps the late-failure callbacks for reportLateFailures().
class RecordingShell : public Shell {
public:
    QStringList openedUrls;
    QStringList openedFolders;
    bool opens = true;
    bool failsLater = false;

    bool openUrl(const QString& address, LateFailure failedLater = {}) override
    {
        openedUrls.append(address);
        return answer(std::move(failedLater));
    }
    bool openFolder(const QString& path, LateFailure failedLater = {}) override
    {
        openedFolders.append(path);
        return answer(std::move(failedLater));
    }

    // The desktop reports now that every opening asked for so far failed.
    void reportLateFailures()
    {
        const QList<LateFailure> pending = std::exchange(m_lateFailures, {});
        for (const LateFailure& failed : pending)
            if (failed)
                failed();
    }

private:
    bool answer(LateFailure failedLater)
    {
        if (failsLater)
            m_lateFailures.append(std::move(failedLater));
        return opens;
    }

    QList<LateFailure> m_lateFailures;
};
