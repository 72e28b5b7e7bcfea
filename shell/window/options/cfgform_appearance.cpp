// The Appearance and Maps pages of the options dialog.
#include "shell/window/options/cfgform.h"

#include "core/configpages.h"
#include "core/filenames.h"
#include "core/strholder.h"
#include "shell/window/options/cfgwidgets.h"
#include "shell/window/options/ftpform.h"
#include "core/ui/formtranslator.h"
#include "core/userinterface.h"
#include "map/map.h"
#include "map/maps.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvix {

namespace {

QLabel* BuddyLabel(const QString& name, const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QCheckBox* CheckBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

QWidget* TCfgForm::BuildAppearancePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsAppearance"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);

    clSelectedBevel_ = new TColorButton(QStringLiteral("clSelectedBevel"), page);
    form->addRow(BuddyLabel(QStringLiteral("lbSelectedBevel"), QStringLiteral("Selected &bevel colour:"),
                            clSelectedBevel_, page),
                 clSelectedBevel_);
    edIndent_ = new QSpinBox(page);
    edIndent_->setObjectName(QStringLiteral("edIndent"));
    edIndent_->setRange(TAppearance::MinIndent, TAppearance::MaxIndent);
    edIndent_->setMaximumWidth(80);
    form->addRow(BuddyLabel(QStringLiteral("lbIndent"), QStringLiteral("&Indent of device names:"), edIndent_, page),
                 edIndent_);
    clActiveName_ = new TColorButton(QStringLiteral("clActiveName"), page);
    form->addRow(BuddyLabel(QStringLiteral("lbActiveName"), QStringLiteral("&Active device names:"), clActiveName_,
                            page),
                 clActiveName_);
    clInactiveName_ = new TColorButton(QStringLiteral("clInactiveName"), page);
    form->addRow(BuddyLabel(QStringLiteral("lbInactiveName"), QStringLiteral("I&nactive device names:"),
                            clInactiveName_, page),
                 clInactiveName_);
    auto* btFont = new QPushButton(QStringLiteral("&Font"), page);
    btFont->setObjectName(QStringLiteral("btFont"));
    MarkAsFontButton(btFont);
    btFont->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    form->addRow(QString(), btFont);

    edBackGroundFileName_ = new QLineEdit(page);
    edBackGroundFileName_->setObjectName(QStringLiteral("edBackGroundFileName"));
    QToolButton* browse = nullptr;
    QWidget* fileRow = EditWithBrowseButton(edBackGroundFileName_, &browse, page);
    form->addRow(BuddyLabel(QStringLiteral("lbBackGroundFileName"), QStringLiteral("Background &picture:"),
                            edBackGroundFileName_, page),
                 fileRow);
    auto* pictures = new TFileFilter(QStringLiteral("odBackGround"),
                                     QStringLiteral("Pictures|*.bmp *.gif *.png *.jpg *.jpeg|All files|*"), this);
    cbTileBackGroundImage_ = CheckBox(QStringLiteral("cbTileBackGroundImage"), QStringLiteral("&Tile background picture"), page);
    form->addRow(QString(), cbTileBackGroundImage_);
    clBackGround_ = new TColorButton(QStringLiteral("clBackGround"), page);
    form->addRow(BuddyLabel(QStringLiteral("lbBackGround"), QStringLiteral("Back&ground colour:"), clBackGround_, page),
                 clBackGround_);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);

    connect(browse, &QToolButton::clicked, this, [this, pictures] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), edBackGroundFileName_->text(),
                                                          pictures->QtFilter());
        if (!file.isEmpty())
            edBackGroundFileName_->setText(file);
    });
    connect(btFont, &QPushButton::clicked, this, &TCfgForm::ChooseFont);
    connect(clActiveName_, &TColorButton::ColorChosen, this, [this](TColor color) {
        appearance_.NameFont.Color = color; // the name font's colour is the active colour
        AppearanceChanged();
    });
    for (TColorButton* button : {clSelectedBevel_, clInactiveName_, clBackGround_})
        connect(button, &TColorButton::ColorChosen, this, &TCfgForm::AppearanceChanged);
    connect(edIndent_, &QSpinBox::valueChanged, this, &TCfgForm::AppearanceChanged);
    connect(edBackGroundFileName_, &QLineEdit::textEdited, this, &TCfgForm::AppearanceChanged);
    connect(cbTileBackGroundImage_, &QCheckBox::toggled, this, &TCfgForm::AppearanceChanged);
    return page;
}

void TCfgForm::LoadAppearance()
{
    const TMap* map = CurrentMap();
    appearance_ = map ? map->Appearance : DefaultAppearance();
    clSelectedBevel_->SetColor(appearance_.SelectedBevelColor);
    edIndent_->setValue(appearance_.Indent);
    clActiveName_->SetColor(appearance_.NameFont.Color);
    clInactiveName_->SetColor(appearance_.InactiveColor);
    edBackGroundFileName_->setText(appearance_.BackGroundFileName);
    cbTileBackGroundImage_->setChecked(appearance_.TileBackGroundImage);
    clBackGround_->SetColor(appearance_.BackGroundColor);
}

void TCfgForm::StoreAppearance()
{
    appearance_.SelectedBevelColor = clSelectedBevel_->Color();
    appearance_.Indent = edIndent_->value();
    appearance_.NameFont.Color = clActiveName_->Color();
    appearance_.InactiveColor = clInactiveName_->Color();
    appearance_.BackGroundFileName = edBackGroundFileName_->text();
    appearance_.TileBackGroundImage = cbTileBackGroundImage_->isChecked();
    appearance_.BackGroundColor = clBackGround_->Color();
    // A map in view mode keeps its look; without a map the default changes.
    if (TMap* map = CurrentMap()) {
        if (map->EditMode)
            map->Appearance = appearance_;
    } else {
        DefaultAppearance() = appearance_;
    }
}

void TCfgForm::AppearanceChanged()
{
    TMap* map = CurrentMap();
    if (loading_ || !map || map->EditMode)
        return;
    if (AskUser(GetItem(QStringLiteral("EditModeRequired")), false))
        map->EditMode = true;
}

void TCfgForm::ChooseFont()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, appearance_.NameFont.ToQFont(), this);
    if (!ok)
        return;
    const TColor oldColor = appearance_.NameFont.Color;
    // The font dialog offers no colour: the font keeps the active colour, so
    // the inactive colour rule only matters for fonts that bring their own.
    TFontSpec font = appearance_.NameFont;
    font.Name = chosen.family();
    font.Size = chosen.pointSize() > 0 ? chosen.pointSize() : font.Size;
    font.Bold = chosen.bold();
    font.Italic = chosen.italic();
    font.Underline = chosen.underline();
    font.StrikeOut = chosen.strikeOut();
    appearance_.NameFont = font;
    clActiveName_->SetColor(font.Color);
    clInactiveName_->SetColor(InactiveColorAfterFontChange(clInactiveName_->Color(), oldColor, font.Color));
    AppearanceChanged();
}

QWidget* TCfgForm::BuildMapsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMaps"));
    cbUpdateOnOpen_ = CheckBox(QStringLiteral("cbUpdateOnOpen"), QStringLiteral("&Update maps at their opening"), page);
    edUpdateFolder_ = new QLineEdit(page);
    edUpdateFolder_->setObjectName(QStringLiteral("edUpdateFolder"));
    QToolButton* browseUpdate = nullptr;
    QWidget* updateRow = EditWithBrowseButton(edUpdateFolder_, &browseUpdate, page);
    AddFtpButton(updateRow, edUpdateFolder_, false);
    cbConfirmUpdate_ = CheckBox(QStringLiteral("cbConfirmUpdate"), QStringLiteral("C&onfirm update"), page);
    cbCopyOnSave_ = CheckBox(QStringLiteral("cbCopyOnSave"), QStringLiteral("&Copy map to server at saving"), page);
    cbSameFolder_ = CheckBox(QStringLiteral("cbSameFolder"), QStringLiteral("Use the &same folder"), page);
    lbSameFolderHelp_ = new QLabel(QStringLiteral("Maps are copied back to the folder they are updated from."), page);
    lbSameFolderHelp_->setObjectName(QStringLiteral("lbSameFolderHelp"));
    lbSameFolderHelp_->setWordWrap(true);
    edUploadFolder_ = new QLineEdit(page);
    edUploadFolder_->setObjectName(QStringLiteral("edUploadFolder"));
    QToolButton* browseUpload = nullptr;
    QWidget* uploadRow = EditWithBrowseButton(edUploadFolder_, &browseUpload, page);
    AddFtpButton(uploadRow, edUploadFolder_, false);

    auto* layout = new QVBoxLayout(page);
    auto indented = [layout](QWidget* w) {
        auto* row = new QHBoxLayout;
        row->addSpacing(20);
        row->addWidget(w);
        layout->addLayout(row);
    };
    layout->addWidget(cbUpdateOnOpen_);
    indented(updateRow);
    indented(cbConfirmUpdate_);
    layout->addSpacing(8);
    layout->addWidget(cbCopyOnSave_);
    indented(cbSameFolder_);
    indented(lbSameFolderHelp_);
    indented(uploadRow);
    layout->addStretch(1);

    for (QCheckBox* box : {cbUpdateOnOpen_, cbCopyOnSave_, cbSameFolder_})
        connect(box, &QCheckBox::toggled, this, &TCfgForm::UpdateMapsEnabled);
    connect(browseUpdate, &QToolButton::clicked, this, [this] { BrowseFolder(edUpdateFolder_); });
    connect(browseUpload, &QToolButton::clicked, this, [this] { BrowseFolder(edUploadFolder_); });
    return page;
}

void TCfgForm::LoadMaps()
{
    const TMapsPage maps = MapsPageFromSettings(Config().MapsServer);
    cbUpdateOnOpen_->setChecked(maps.UpdateOnOpen);
    cbCopyOnSave_->setChecked(maps.CopyOnSave);
    cbSameFolder_->setChecked(maps.SameFolder);
    cbConfirmUpdate_->setChecked(maps.Confirm);
    SetFolderText(edUpdateFolder_, maps.UpdateFolder);
    SetFolderText(edUploadFolder_, maps.UploadFolder);
    UpdateMapsEnabled();
}

void TCfgForm::UpdateMapsEnabled()
{
    TMapsPage maps;
    maps.UpdateOnOpen = cbUpdateOnOpen_->isChecked();
    maps.CopyOnSave = cbCopyOnSave_->isChecked();
    maps.SameFolder = cbSameFolder_->isChecked();
    const TMapsPageEnabled enabled = MapsPageEnabled(maps);
    edUpdateFolder_->parentWidget()->setEnabled(enabled.UpdateFolder);
    cbConfirmUpdate_->setEnabled(enabled.Confirm);
    cbCopyOnSave_->setEnabled(enabled.CopyOnSave);
    cbSameFolder_->setEnabled(enabled.SameFolder);
    lbSameFolderHelp_->setEnabled(enabled.SameFolder);
    edUploadFolder_->parentWidget()->setEnabled(enabled.UploadFolder);
}

void TCfgForm::BrowseFolder(QLineEdit* edit)
{
    const QString current = FolderText(edit);
    const QString folder = QFileDialog::getExistingDirectory(this, GetItem(QStringLiteral("SelectDirectory")),
                                                             IsFtpName(current) ? QString() : current);
    if (!folder.isEmpty())
        SetFolderText(edit, folder);
}

} // namespace corvix
