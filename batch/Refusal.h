#pragma once

#include "batch/BatchOptions.h"
#include "batch/InputList.h"
#include "engine/save/SaveReport.h"

#include <QString>
#include <optional>

// Why an input is given no converter.
struct Refusal {
    SaveStatus status = SaveStatus::Failed;
    QString reason;
    bool unreadable = false; // the input itself cannot be converted (its size is not reported)
};

// The refusal of one input of `inputs` whose size is `bytesBefore` (-1: unknown): it cannot be
// read, or (beside and --into) its destination is taken already. Nothing when it may be converted.
std::optional<Refusal> refusalOf(
    const InputList& inputs, const BatchOptions& options, const QString& path, qint64 bytesBefore);
