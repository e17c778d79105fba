#include "batch/TerminalText.h"

#include "fs/NameBytes.h"

// A copy with its four texts passed through shownText; every other field is unchanged.
PlaceOutcome shownOutcome(PlaceOutcome outcome)
{
    outcome.inputPath = shownText(outcome.inputPath);
    outcome.destination = shownText(outcome.destination);
    outcome.detail = shownText(outcome.detail);
    outcome.folder = shownText(outcome.folder);
    return outcome;
}
