#pragma once

#include "assets/imagegen/drawkit.h"

// One drawing per standard device picture, each in the 48-unit square.
namespace corvix::imagegen {

using DrawFunction = void (*)(QPainter&, Lights);

// Computers
void DrawServer(QPainter& p, Lights lights);
void DrawWorkStation(QPainter& p, Lights lights);
void DrawComputer(QPainter& p, Lights lights);
void DrawLaptop(QPainter& p, Lights lights);
void DrawInternetServer(QPainter& p, Lights lights);
void DrawMailServer(QPainter& p, Lights lights);
void DrawTerminalServer(QPainter& p, Lights lights);
void DrawMiniComputer(QPainter& p, Lights lights);
void DrawMainFrame(QPainter& p, Lights lights);
void DrawPda(QPainter& p, Lights lights);
void DrawCard(QPainter& p, Lights lights);

// Network equipment
void DrawRouter(QPainter& p, Lights lights);
void DrawHub(QPainter& p, Lights lights);
void DrawSwitch(QPainter& p, Lights lights);
void DrawBridge(QPainter& p, Lights lights);
void DrawMultiplexer(QPainter& p, Lights lights);
void DrawRepeater(QPainter& p, Lights lights);
void DrawFirewall(QPainter& p, Lights lights);
void DrawModem(QPainter& p, Lights lights);
void DrawRadioModem(QPainter& p, Lights lights);
void DrawFiberConverter(QPainter& p, Lights lights);

// Office equipment and files
void DrawPrinter(QPainter& p, Lights lights);
void DrawPlotter(QPainter& p, Lights lights);
void DrawScanner(QPainter& p, Lights lights);
void DrawFax(QPainter& p, Lights lights);
void DrawTelephone(QPainter& p, Lights lights);
void DrawFolder(QPainter& p, Lights lights);
void DrawSharedResource(QPainter& p, Lights lights);
void DrawInternetShortcut(QPainter& p, Lights lights);

// Places and long-distance links
void DrawNetwork(QPainter& p, Lights lights);
void DrawCity(QPainter& p, Lights lights);
void DrawTown(QPainter& p, Lights lights);
void DrawCommTower(QPainter& p, Lights lights);
void DrawSatellite(QPainter& p, Lights lights);
void DrawSatelliteDish(QPainter& p, Lights lights);

} // namespace corvix::imagegen
