#pragma once

#include "engine/ProgressSink.h"

#include <memory>

class RunFolder;
struct ResultRow;

// The main window as the reduction run sees it.
class RunHost : public ProgressSink {
public:
    // Position selected in the method list, -1 when none; read per file.
    virtual int selectedMethodPosition() const = 0;
    virtual void setBusy(bool busy) = 0;
};

// The results window as the reduction run sees it.
class ResultSink {
public:
    virtual ~ResultSink() = default;
    // Empties the list and starts a new set of rows owned with this run folder.
    virtual void beginResults(std::shared_ptr<RunFolder> folder) = 0;
    virtual void appendRow(const ResultRow& row) = 0;
    virtual void updateRow(int index, const ResultRow& row) = 0;
};
