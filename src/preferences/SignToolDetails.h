#pragma once

#include <QDialog>

class QLineEdit;

// One sign tool's name and command. No field is checked: the caller decides
// what an empty name or a taken one means.
class TfrmSignToolDetails : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSignToolDetails(QWidget *AParent = nullptr);

    QLineEdit *edtSignToolName = nullptr;
    QLineEdit *edtSignToolCmd = nullptr;
};

// Shows the dialog filled with the two values; on OK they take the edited
// values. Answers 1 for OK, 2 for Cancel.
int EditSignTool(QWidget *AParent, QString &AName, QString &ACommand);
