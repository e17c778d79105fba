#pragma once

#include "engine/image/ConverterImage.h"
#include "engine/run/RunFolder.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/look/ShortTitle.h"
#include "ui/main/MainWindow.h"
#include "ui/results/ReductionController.h"

// Connects the main window to the reduction run, once: "Start Reducing" asks
// the controller with the job list and method of that moment, the controller's
// progress and running state go to the window, and the window's closing ends
// the run. Also clears run folders that crashed runs left behind.
class RunWiring {
public:
    RunWiring(MainWindow& mainWindow, Services& services,
        std::function<QByteArray()> converterImage = embeddedConverterImage)
        : m_reduction(mainWindow, services, std::move(converterImage),
            shortTitle(QString::fromLatin1(kApplicationTitle)))
    {
        RunFolder::removeStale(services.folders.tempFolder());
        ReductionController* run = &m_reduction;
        MainWindow* window = &mainWindow;
        QObject::connect(window, &MainWindow::startReducingRequested, run,
            [run, window] { run->startReducing(window->jobEntries(), window->selectedMethodPosition()); });
        QObject::connect(run, &ReductionController::progressValueChanged, window, &MainWindow::showProgress);
        QObject::connect(
            run, &ReductionController::progressTextChanged, window, &MainWindow::showProgressText);
        QObject::connect(run, &ReductionController::runningChanged, window, [window](bool running) {
            window->setBusy(running);
            window->showRunning(running);
        });
        mainWindow.setCloseHandler([run] { run->mainWindowClosing(); });
        mainWindow.setRunningSource([run] { return run->isRunning(); });
    }

    ReductionController& reduction() { return m_reduction; }

private:
    ReductionController m_reduction;
};
