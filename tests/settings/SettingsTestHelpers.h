#pragma once

// Reading and setting the settings dialog's controls the way a user sees them.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include "LookupCombo.h"
#include "NextDialog.h"
#include "Settings.h"

// The control as shown: a check box "checked"/"unchecked", a number, a field's text,
// a choice's shown item.
inline QString Shown(const TfrmSettings &AForm, const QString &AName, int APart = 0)
{
    QWidget *w = AForm.Control(AName, APart);
    if (auto *box = qobject_cast<QCheckBox *>(w))
        return box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto *spin = qobject_cast<QSpinBox *>(w))
        return spin->text();
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *lookup = qobject_cast<TSvLookupCombo *>(w))
        return lookup->Text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    return QStringLiteral("?");
}

// Sets a control as a user would; choices are picked by their shown text.
inline void SetShown(TfrmSettings &AForm, const QString &AName, const QString &AValue, int APart = 0)
{
    QWidget *w = AForm.Control(AName, APart);
    if (auto *box = qobject_cast<QCheckBox *>(w))
        box->setChecked(AValue == QLatin1String("checked"));
    else if (auto *spin = qobject_cast<QSpinBox *>(w))
        spin->setValue(AValue.toInt());
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(AValue);
    else if (auto *lookup = qobject_cast<TSvLookupCombo *>(w))
        lookup->SetText(AValue);
    else if (auto *colour = qobject_cast<TColorCombo *>(w)) {
        TColor c = 0;
        if (StringToColor(AValue, c))
            colour->SetColor(c);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        const int index = combo->findText(AValue);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
}
