/*
 * Two predicates for counting saves: any Saved or Replaced outcome, and those whose known sizes
 * shrank.
 */
#include "engine/place/PlaceOutcome.h"

bool isSavedStatus(PlaceStatus status)
{
    return status == PlaceStatus::Saved || status == PlaceStatus::Replaced;
}

bool isSmallerSave(const PlaceOutcome& outcome)
{
    return isSavedStatus(outcome.status) && outcome.bytesBefore >= 0 && outcome.bytesAfter >= 0
        && outcome.bytesAfter < outcome.bytesBefore;
}
