/*
 * Builds a modal dialog with a bold title, a subtitle and one tab holding a name edit and a wider
 * command edit, above OK and Cancel buttons. EditSignTool creates it on the stack, seeds both
 * edits, runs it and copies the two texts back only when it is accepted, so a cancel leaves the
 * caller's strings untouched.
 */
#include "SignToolDetails.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmSignToolDetails::TfrmSignToolDetails(QWidget *AParent)
    : QDialog(AParent)
{
    setObjectName(QStringLiteral("frmSignToolDetails"));
    setWindowTitle(tr("签名工具"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(tr("签名工具详细信息"), this);
    title->setObjectName(QStringLiteral("lblMainTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *subtitle = new QLabel(tr("输入签名工具名称和命令"), this);
    subtitle->setObjectName(QStringLiteral("lblSubTitle"));
    layout->addWidget(title);
    layout->addWidget(subtitle);

    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    auto *form = new QFormLayout(page);
    edtSignToolName = new QLineEdit(page);
    edtSignToolName->setObjectName(QStringLiteral("edtSignToolName"));
    edtSignToolCmd = new QLineEdit(page);
    edtSignToolCmd->setObjectName(QStringLiteral("edtSignToolCmd"));
    edtSignToolCmd->setMinimumWidth(420);
    form->addRow(tr("名称:"), edtSignToolName);
    form->addRow(tr("命令:"), edtSignToolCmd);
    tabs->addTab(page, tr("  详细信息  "));
    layout->addWidget(tabs);

    auto *buttons = new QDialogButtonBox(this);
    // OK is the default button, so pressing Enter in either edit accepts the dialog.
    buttons->addButton(tr("确定(&O)"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(tr("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int EditSignTool(QWidget *AParent, QString &AName, QString &ACommand)
{
    TfrmSignToolDetails dialog(AParent);
    dialog.edtSignToolName->setText(AName);
    dialog.edtSignToolCmd->setText(ACommand);
    // Any close other than OK, including the window's close button, counts as Cancel and answers
    // 2.
    if (dialog.exec() != QDialog::Accepted)
        return 2;
    AName = dialog.edtSignToolName->text();
    ACommand = dialog.edtSignToolCmd->text();
    return 1;
}
