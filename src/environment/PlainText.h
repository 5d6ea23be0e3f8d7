// Text that comes from data (scripts, settings, file names, servers) shown as
// plain text. Qt takes a text that looks like markup for rich text, and rich
// text loads the images it names: "<img src=/dev/zero>" in a script would read
// that file until the program dies. Labels showing data get
// setTextFormat(Qt::PlainText); message boxes and tool tips go through here.
#pragma once

#include <QMessageBox>
#include <QString>

class QLabel;
class QWidget;

namespace PlainText {

// A message box whose text is shown as plain text; answers the button chosen.
QMessageBox::StandardButton ShowMessage(QWidget *AParent, QMessageBox::Icon AIcon, const QString &ATitle,
                                        const QString &AText,
                                        QMessageBox::StandardButtons AButtons = QMessageBox::Ok,
                                        QMessageBox::StandardButton ADefault = QMessageBox::NoButton);

// A tool tip that shows AText as it is (tool tips take markup-like text for rich
// text and offer no plain setting): the text escaped as rich text. Empty stays empty.
QString ToolTip(const QString &AText);

// Every label inside AWidget (a message or input dialog, say) shows plain text.
void MakeLabelsPlain(QWidget *AWidget);

} // namespace PlainText
