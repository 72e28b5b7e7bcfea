#include "core/ui/pagedframe.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace corvix {

TPagedFrame::TPagedFrame(QDialog& dialog)
{
    tree_ = new QTreeWidget(&dialog);
    tree_->setObjectName(QStringLiteral("tvPages"));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    tree_->setFixedWidth(150);

    auto* headerPanel = new QFrame(&dialog);
    headerPanel->setObjectName(QStringLiteral("pnHeader"));
    headerPanel->setFrameShape(QFrame::StyledPanel);
    headerPanel->setAutoFillBackground(true);
    headerPanel->setBackgroundRole(QPalette::Dark);
    auto* headerLayout = new QHBoxLayout(headerPanel);
    headerLayout->setContentsMargins(8, 4, 8, 4);
    header_ = new QLabel(headerPanel); // no name: its text is the tree node's
    header_->setForegroundRole(QPalette::BrightText);
    QFont bold = header_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    header_->setFont(bold);
    headerLayout->addWidget(header_);

    pages_ = new QStackedWidget(&dialog);
    pages_->setObjectName(QStringLiteral("pcPages"));
    // The widgets, not this frame, are captured: a dialog may keep the
    // frame only while it builds itself.
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, pages_,
                     [tree = tree_, pages = pages_, header = header_](QTreeWidgetItem* item) {
                         if (!item)
                             return;
                         pages->setCurrentIndex(tree->indexOfTopLevelItem(item));
                         header->setText(item->text(0) + u' ');
                     });

    help_ = new QPushButton(QStringLiteral("&Help"), &dialog);
    help_->setObjectName(QStringLiteral("btHelp"));
    ok_ = new QPushButton(QStringLiteral("OK"), &dialog);
    ok_->setObjectName(QStringLiteral("btOK"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel_->setObjectName(QStringLiteral("btCancel"));

    auto* right = new QVBoxLayout;
    right->addWidget(headerPanel);
    right->addWidget(pages_, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(tree_);
    body->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
}

int TPagedFrame::AddPage(QWidget* page, const QString& title)
{
    const int index = pages_->addWidget(page);
    new QTreeWidgetItem(tree_, {title});
    return index;
}

void TPagedFrame::ShowPage(int page)
{
    if (tree_->topLevelItemCount() == 0)
        return;
    tree_->setCurrentItem(tree_->topLevelItem(std::clamp(page, 0, tree_->topLevelItemCount() - 1)));
}

int TPagedFrame::CurrentPage() const { return pages_->currentIndex(); }

int TPagedFrame::PageCount() const { return pages_->count(); }

void TPagedFrame::SetTitle(int page, const QString& title)
{
    QTreeWidgetItem* item = tree_->topLevelItem(page);
    if (!item)
        return;
    item->setText(0, title);
    if (item == tree_->currentItem())
        header_->setText(title + u' ');
}

} // namespace corvix
