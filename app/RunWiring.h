#pragma once

#include "engine/image/ConverterImage.h"
#include "engine/run/RunFolder.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/look/ShortTitle.h"
#include "ui/main/MainWindow.h"
#include "ui/results/MainWindowPort.h"
#include "ui/results/ReductionController.h"

// Connects "Start Reducing" and the main window's closing to the reduction
// run, and clears run folders that crashed runs left behind.
class RunWiring {
public:
    RunWiring(MainWindow& mainWindow, Services& services,
        std::function<QByteArray()> converterImage = embeddedConverterImage)
        : m_port(mainWindow)
        , m_reduction(
              m_port, services, std::move(converterImage), shortTitle(QString::fromLatin1(kApplicationTitle)))
    {
        RunFolder::removeStale(services.folders.tempFolder());
        mainWindow.setStartReducingHandler([this] { m_reduction.startReducingClicked(); });
        mainWindow.setCloseHandler([this] { m_reduction.mainWindowClosing(); });
        mainWindow.setRunningSource([this] { return m_reduction.isRunning(); });
    }

    ReductionController& reduction() { return m_reduction; }

private:
    MainWindowAdapter<MainWindow> m_port;
    ReductionController m_reduction;
};
