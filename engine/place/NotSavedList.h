#pragma once

#include "engine/place/PlaceOutcome.h"

#include <QList>
#include <QString>

// Every outcome that is not a save, grouped by the kind of its reason (never by its text), groups in
// the order first met, each under its heading with its count:
//   changed since it was reduced (2 files):
//   /scans/a.tif
//   /scans/b.tif
// A file's own reason follows its name when it says more than the heading. Past `perGroup` names a
// group ends with "and N more" and `moreNote`.
QString notSavedList(const QList<PlaceOutcome>& outcomes, int perGroup, const QString& moreNote = QString());
