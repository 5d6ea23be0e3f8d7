// Pressing an editor's OK as the user does, answering the box a refusal raises.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTest>

#include "BaseEdit.h"
#include "NextDialog.h"

// Clicks OK; answers the message box a refusal raises and returns its text (empty when
// OK was taken).
inline QString clickOk(TfrmBaseEdit *AEditor)
{
    QString text;
    QObject clicking;   // no box comes when OK is taken
    OnNextDialog<QMessageBox>("a box refusing OK", [&text](QMessageBox *ABox) {
        text = ABox->text();
        ABox->accept();
    }, &clicking);
    QTest::mouseClick(AEditor->Button2, Qt::LeftButton);
    return text;
}
