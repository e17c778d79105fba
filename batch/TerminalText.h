#pragma once

#include "engine/place/PlaceOutcome.h"

#include <QString>

// The outcome with every text in it (its paths, detail and folder) as a line meant for a terminal
// shows it (shownText): no control character of a name reaches the terminal.
PlaceOutcome shownOutcome(PlaceOutcome outcome);
