#pragma once

#include <QStringList>

// Tool tips of the method list, positions 0 to 7: what the reduced file gets
// and on which images the method works. The captions stay as they always were,
// so for several entries the caption and the result differ; the tip says which.
namespace MethodHints {

QStringList toolTips();

} // namespace MethodHints
