#include "shell/window/printcommand.h"

#include "core/checkpoint.h"
#include "core/config.h"
#include "core/filemessages.h"
#include "core/filenames.h"
#include "core/ui/formtranslator.h"
#include "core/userinterface.h"
#include "map/grobjects.h"
#include "map/maps.h"
#include "shell/mapexport.h"
#include "shell/window/printform.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>

namespace corvix {

namespace {

TMapPicture Render(TMap& map, const TPrintSettings& settings)
{
    // The selected objects' area alone when asked; an empty one is reported
    // by the rendering, never printed.
    const bool selected = settings.PrintSelectedAreaOnly && map.Objects().SelectionExist();
    const QRect area = selected ? SelectedPictureArea(map) : MapPictureArea(map);
    return RenderMapPicture(map, area, TPictureFormat::Png, settings.PrintBackGround ? 0 : 2, settings.PrintAddresses);
}

void Print(QMainWindow* window)
{
    Checkpoint("PU.PPrint");
    TMap* map = CurrentMap();
    if (!map)
        return;
    TMapPicture picture = Render(*map, Config().Print);
    if (!picture.Error.isEmpty()) {
        ShowMessage(MessageKind::Error, picture.Error);
        return;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        QString name = ExtractName(map->FileName);
        name = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
        printer.setOutputFileName(ProgramFolder() + (name.isEmpty() ? QStringLiteral("export") : name)
                                  + QStringLiteral(".pdf"));
    }
    TPrintForm form(window, &printer, Config().Print, picture.Image, map->Objects().SelectionExist());
    Process(&form);
    form.UpdatePreview();
    if (form.exec() != QDialog::Accepted || !Maps().Contains(map))
        return;
    Config().Print = form.Settings();
    SaveConfig();
    picture = Render(*map, Config().Print);
    if (!picture.Error.isEmpty() || !PrintPicture(printer, picture.Image, Config().Print))
        ShowMessage(MessageKind::Error,
                    picture.Error.isEmpty() ? UnableToWriteText(printer.outputFileName().isEmpty()
                                                                    ? printer.printerName()
                                                                    : printer.outputFileName())
                                            : picture.Error);
}

} // namespace

QAction* InstallPrintCommand(QMainWindow* window)
{
    auto* action = new QAction(QStringLiteral("&Print..."), window);
    action->setObjectName(QStringLiteral("actPrint"));
    action->setShortcut(QKeySequence::Print);
    const QString hint = QStringLiteral("Prints the map");
    action->setToolTip(hint);
    action->setStatusTip(hint);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, [window] { Print(window); });
    if (auto* menu = window->menuBar()->findChild<QMenu*>(QStringLiteral("menuFile"), Qt::FindDirectChildrenOnly)) {
        const QList<QAction*> items = menu->actions();
        QAction* before = nullptr;
        for (int i = 0; i + 1 < items.size(); ++i)
            if (items[i]->objectName() == u"actExport")
                before = items[i + 1];
        menu->insertAction(before, action);
    }
    return action;
}

} // namespace corvix
