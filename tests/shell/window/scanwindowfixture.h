#pragma once

// The main window on the demo map with a port open on 127.0.0.1 for the scan
// window's tests: the scan and its options, opened from the Tools menu.

#include "tests/shell/window/editwindowfixture.h"

#include "map/device.h"
#include "map/devicetypes.h"
#include "map/map.h"
#include "shell/window/scanform.h"

#include <QTcpServer>

#include <vector>

namespace corvix::test {

class ScanWindowTest : public MainWindowTest {
protected:
    // The open port accepts and drops every connection.  The program starts
    // later, once the test has written its PortScan.ini (StartScanning).
    void SetUp() override
    {
        ASSERT_TRUE(CopyProgramFiles(Home()));
        WriteHomeFile(QStringLiteral("Corvix.ini"), Settings());
        ASSERT_TRUE(open_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&open_, &QTcpServer::newConnection, &open_, [this] {
            while (auto* s = open_.nextPendingConnection())
                delete s;
        });
    }

    // Writes PortScan.ini and starts the program; the first `count` devices
    // of the shown map that take part in scanning get 127.0.0.1, every
    // other device loses its address.  Returns the devices kept.
    std::vector<TDevice*> StartScanning(const QByteArray& portScanIni, int count)
    {
        WriteHomeFile(QStringLiteral("PortScan.ini"), portScanIni);
        StartProgram();
        std::vector<TDevice*> kept;
        if (!CurrentMap()) {
            ADD_FAILURE() << "no map shown";
            return kept;
        }
        for (const auto& d : CurrentMap()->Devices) {
            if (static_cast<int>(kept.size()) < count && d->HasPingableAddress() &&
                d->DeviceType->ParticipatesInScanning) {
                d->Address = QStringLiteral("127.0.0.1");
                kept.push_back(d.get());
            } else {
                d->Address.clear();
            }
        }
        EXPECT_EQ(static_cast<int>(kept.size()), count);
        return kept;
    }

    // The scan window a Tools menu command opens ("actScan", "actScanOptions").
    TScanForm* Trigger(const char* action)
    {
        auto* act = Command(action);
        EXPECT_NE(act, nullptr) << action;
        if (!act)
            return nullptr;
        act->trigger();
        return form_->findChild<TScanForm*>(QStringLiteral("ScanForm"));
    }

    QTcpServer open_;
};

} // namespace corvix::test
