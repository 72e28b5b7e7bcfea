#include "shell/window/exportcommand.h"

#include "core/checkpoint.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "core/userinterface.h"
#include "map/map.h"
#include "map/maps.h"
#include "shell/mapexporter.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>

#include <iterator>

namespace corvix {

namespace {

struct TFilter {
    const char16_t* Text;
    const char16_t* Extension;
    TPictureFormat Format;
};

constexpr TFilter kFilters[] = {
    {u"Windows Bitmap Files (*.bmp)", u"bmp", TPictureFormat::Bmp},
    {u"Portable Network Graphics (*.png)", u"png", TPictureFormat::Png},
    {u"CompuServe Graphics Interchange (*.gif)", u"gif", TPictureFormat::Gif},
    {u"Scalable Vector Graphics (*.svg)", u"svg", TPictureFormat::Svg},
    {u"Portable Document Format (*.pdf)", u"pdf", TPictureFormat::Pdf},
};
constexpr int kFilterCount = int(std::size(kFilters));

// The filter's format; "All Files" takes it from the extension, BMP if none.
TPictureFormat ChoiceFormat(const TImageChoice& choice)
{
    if (choice.FilterIndex >= 0 && choice.FilterIndex < kFilterCount)
        return kFilters[choice.FilterIndex].Format;
    return PictureFormatOf(choice.FileName, TPictureFormat::Bmp);
}

// The map's file name without its folder and from its first "." on.
QString ProposedName(const TMap& map)
{
    QString name = ExtractName(map.FileName);
    name = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return name.isEmpty() ? QStringLiteral("export") : name;
}

TImageChoice AskFileName(QMainWindow* window, TMap& map)
{
    QStringList filters;
    for (const TFilter& filter : kFilters)
        filters << QString::fromUtf16(filter.Text);
    filters << QStringLiteral("All Files (*)");
    QFileDialog dialog(window, QString(), ProgramFolder(), filters.join(QStringLiteral(";;")));
    dialog.setObjectName(QStringLiteral("SaveDialog2"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt's own dialog, so that the area choice can join it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* selectedArea = new QCheckBox(QStringLiteral("&Selected area only"), &dialog);
    selectedArea->setObjectName(QStringLiteral("cbSelectedArea"));
    // A selection without width or height has no area to save.
    const QRect area = map.Objects().SelectionExist() ? SelectedPictureArea(map) : QRect();
    selectedArea->setEnabled(area.width() > 0 && area.height() > 0);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(selectedArea, grid->rowCount(), 0, 1, -1);
    dialog.selectNameFilter(filters.constFirst());
    dialog.selectFile(ProposedName(map));
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        TImageChoice choice{dialog.selectedFiles().constFirst(),
                            int(filters.indexOf(dialog.selectedNameFilter())),
                            selectedArea->isEnabled() && selectedArea->isChecked()};
        choice.FileName = ImageFileName(choice);
        if (QFileInfo::exists(choice.FileName)
            && !AskUser(FormatMessage(GetItem(QStringLiteral("Rewrite")), {choice.FileName}), true))
            continue;
        return choice;
    }
    return {};
}

} // namespace

QString ImageFileName(const TImageChoice& choice)
{
    if (!QFileInfo(choice.FileName).suffix().isEmpty())
        return choice.FileName;
    const int index = choice.FilterIndex >= 0 && choice.FilterIndex < kFilterCount ? choice.FilterIndex : 0;
    return choice.FileName + u'.' + QString::fromUtf16(kFilters[index].Extension);
}

QAction* InstallExportCommand(QMainWindow* window, TMapExporter& exporter)
{
    auto* action = new QAction(QStringLiteral("Save As &Image..."), window);
    action->setObjectName(QStringLiteral("actExport"));
    const QString hint = QStringLiteral("Saves the map as a picture");
    action->setToolTip(hint);
    action->setStatusTip(hint);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, [window, &exporter] {
        Checkpoint("EU.DEDoExport");
        TMap* map = CurrentMap();
        if (!map)
            return;
        const TImageChoice choice = AskFileName(window, *map);
        if (choice.FileName.isEmpty() || !Maps().Contains(map))
            return;
        // The window stays usable while the worker writes; "please wait"
        // says that the file is not there yet.
        QPointer<QProgressDialog> wait = new QProgressDialog(window);
        wait->setObjectName(QStringLiteral("WaitForm"));
        wait->setWindowTitle(QStringLiteral("Corvalis"));
        wait->setLabelText(GetItem(QStringLiteral("PleaseWait")));
        wait->setCancelButton(nullptr);
        wait->setRange(0, 0);
        wait->setMinimumDuration(0);
        wait->show();
        exporter.ExportByHand(
            *map, choice.FileName, ChoiceFormat(choice),
            [wait](const QString& error) {
                if (wait)
                    wait->deleteLater();
                if (!error.isEmpty())
                    ShowMessage(MessageKind::Error, error);
            },
            choice.SelectedAreaOnly);
    });
    if (auto* menu = window->menuBar()->findChild<QMenu*>(QStringLiteral("menuFile"), Qt::FindDirectChildrenOnly)) {
        const QList<QAction*> items = menu->actions();
        QAction* before = nullptr;
        for (int i = 0; i + 1 < items.size(); ++i)
            if (items[i]->objectName() == u"actSaveAs")
                before = items[i + 1];
        menu->insertAction(before, action);
    }
    return action;
}

} // namespace corvix
