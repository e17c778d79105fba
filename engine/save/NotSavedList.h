#pragma once

#include "engine/save/SaveReport.h"

#include <QList>
#include <QString>

// Every outcome that is not a save, grouped by what kept it from being saved
// (RowSaveOutcome::group, else its reason), groups in the order first met:
//   changed since it was reduced (2 files):
//   /scans/a.tif
//   /scans/b.tif
// A file's own reason follows its name when it says more than the group; a
// group of one file is the one line "/scans/c.tif: disk full". Past
// `perGroup` names a group ends with "and N more" and `moreNote`.
QString notSavedList(
    const QList<RowSaveOutcome>& outcomes, int perGroup, const QString& moreNote = QString());

// Whether the outcome is a save (Saved or Replaced).
bool isSavedStatus(SaveStatus status);
