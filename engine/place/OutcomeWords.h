#pragma once

#include "engine/place/PlaceOutcome.h"

#include <QStringList>

// The one table that turns placement states and reasons into words, for the window's message, the
// command line's progress and summary, and the report.
namespace OutcomeWords {

// The report's and the progress line's status: "saved", "replaced", "kept-larger",
// "skipped-exists", "skipped", "failed" (a file with nothing to place is "failed").
QString statusWord(PlaceStatus status);

// What kept the file from being saved, or what is worth knowing of a saved one:
// "CCITT G4 needs a black-and-white image", "kept because larger than the original (+18 %)",
// "/out/a.tif already exists (skipped)"; empty for a plain save.
QString reasonText(const PlaceOutcome& outcome);

// The heading under which files kept out for one kind of reason are listed together.
QString groupText(PlaceReason reason);

// How a write failed: "disk full", "no permission to write in /out".
QString writeFailureText(WriteFailure failure, const QString& detail, const QString& folder);

// The system's reason for an errno, in lower case: "permission denied".
QString systemReason(int errorNumber);

// Up to a few names of a list, then "and N more", one per line.
QString namesList(const QStringList& names, int shown);

} // namespace OutcomeWords
