#pragma once

#include "engine/place/PlaceOutcome.h"
#include "engine/place/PlacementPolicy.h"

#include <QString>
#include <optional>

// One input of a run as a front end hands it to the engine, with what it knows of it.
struct PlaceTask {
    QString input; // absolute and clean: the path the report names
    QString destination; // where its result goes by the policy
    qint64 bytesSeen = -1; // the size seen when it was found
    PlaceReason problem = PlaceReason::None; // found unusable while collecting (see PlaceReason)
    qint64 problemCode = 0;
};

// The refusals before a conversion: the input cannot be used, the policy would never replace it (a
// link, a file with other names), or its destination is taken and the policy skips taken
// destinations. Nothing when the file may be converted.
std::optional<PlaceOutcome> admit(const PlaceTask& task, const PlacementPolicy& policy);
