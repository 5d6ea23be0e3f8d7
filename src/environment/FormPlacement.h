#pragma once

#include "IniDocument.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <utility>

// The placement of one window in "forms.ini": a section per window
// ("frmMain", "frmCompiling") with its geometry (base64 text of
// QWidget::saveGeometry()), flags and named sizes. Kept with IniDocument like
// every other file of ours, so nothing is quoted or escaped behind our back.
//
//   TFormPlacement placement(EnvironmentPaths::FormsFile(), "frmMain");
//   restoreGeometry(placement.Geometry());
//   ...
//   placement.SetGeometry(saveGeometry());
//   placement.Save(&error);
class TFormPlacement
{
public:
    // Reads the window's section of AFile; a missing, unreadable or
    // non-regular file gives an empty placement (LoadError() says why).
    TFormPlacement(const QString &AFile, const QString &AForm);

    QString LoadError() const { return FLoadError; }

    // The stored geometry; empty when none (or it cannot be decoded).
    QByteArray Geometry() const;
    void SetGeometry(const QByteArray &AGeometry);
    // A named integer ("pnlNavBar.Width"); ADefault when missing or not a number.
    int Integer(const QString &AName, int ADefault = 0) const;
    void SetInteger(const QString &AName, int AValue);
    // A flag ("Maximized"): 1/0, also true/false as older files have it.
    bool Bool(const QString &AName, bool ADefault = false) const;
    void SetBool(const QString &AName, bool AValue);

    // Writes the values set since construction into the file as it is now
    // (other windows' sections and other keys are kept). False and *AError when
    // the file cannot be written; the old file then stays as it was.
    bool Save(QString *AError = nullptr);

    // Decodes a geometry that QSettings wrote ("@ByteArray(...)" with its
    // escapes), so placements saved by older versions are kept.
    static QByteArray DecodeLegacyByteArray(const QString &AValue);

private:
    QString Value(const QString &AName) const;
    void Change(const QString &AName, const QString &AValue);

    QString FFile;
    QString FForm;
    IniDocument FIni;
    QString FLoadError;
    // Values set since the last save, by lower-case name: the name as given and its text.
    QHash<QString, std::pair<QString, QString>> FChanged;
};
