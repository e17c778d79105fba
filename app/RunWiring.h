#pragma once

#include "engine/RunFolder.h"
#include "engine/image/ConverterImage.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/main/Form1.h"
#include "ui/main/ShortTitle.h"
#include "ui/results/MainWindowPort.h"
#include "ui/results/StartReducing.h"

// Connects "Start Reducing" and the main window's closing to the reduction
// run, and clears run folders that crashed runs left behind.
class RunWiring {
public:
    RunWiring(
        Form1& form1, Services& services, std::function<QByteArray()> converterImage = embeddedConverterImage)
        : m_port(form1)
        , m_startReducing(
              m_port, services, std::move(converterImage), shortTitle(QString::fromLatin1(kApplicationTitle)))
    {
        RunFolder::removeStale(services.folders.tempFolder());
        form1.setStartReducingHandler([this] { m_startReducing.PushButton2_Click(); });
        form1.setCloseHandler([this] { m_startReducing.mainWindowClosing(); });
    }

    StartReducing& startReducing() { return m_startReducing; }

private:
    MainWindowAdapter<Form1> m_port;
    StartReducing m_startReducing;
};
