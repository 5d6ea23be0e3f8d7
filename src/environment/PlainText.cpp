/*
 * Shows text that comes from data as plain text in message boxes, tool tips and labels, so Qt
 * never treats it as markup.
 */
#include "PlainText.h"

#include <QLabel>
#include <QTextDocument>

namespace PlainText {

QMessageBox::StandardButton ShowMessage(QWidget *AParent, QMessageBox::Icon AIcon, const QString &ATitle,
                                        const QString &AText, QMessageBox::StandardButtons AButtons,
                                        QMessageBox::StandardButton ADefault)
{
    QMessageBox box(AIcon, ATitle, AText, AButtons, AParent);
    box.setTextFormat(Qt::PlainText);
    if (ADefault != QMessageBox::NoButton)
        box.setDefaultButton(ADefault);
    return QMessageBox::StandardButton(box.exec());
}

QString ToolTip(const QString &AText)
{
    if (AText.isEmpty())
        return AText;
    // Qt::convertFromPlainText escapes the text, so a tool tip that is rich text still shows the
    // characters of AText literally.
    return Qt::convertFromPlainText(AText, Qt::WhiteSpaceNormal);
}

void MakeLabelsPlain(QWidget *AWidget)
{
    // findChildren searches nested widgets as well; labels created after this call keep their own
    // text format.
    for (QLabel *label : AWidget->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

} // namespace PlainText
