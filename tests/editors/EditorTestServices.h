// What the section-editor tests share: a main window stand-in holding one document,
// and the folder the screenshots go to.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

#include "InnoScript.h"
#include "MainServices.h"

// Stands in as the main window for as long as it lives, holding AScript unmodified.
class TFakeServices : public IMainServices
{
public:
    explicit TFakeServices(const char *AScript = "")
    {
        Document.SetText(QString::fromUtf8(AScript));
        Document.SetChanged(false);
        SetMainServices(this);
    }
    ~TFakeServices() override
    {
        if (MainServices() == this)
            SetMainServices(nullptr);
    }

    TInnoScript Document;
    QStringList CheckFunctions{QStringLiteral("IsAdmin")};
    QStringList Procedures{QStringLiteral("BeforeCopy")};
    TInnoScript *Script() override { return &Document; }
    TInnoPreferences *Preferences() override { return nullptr; }
    void ListCheckFunctions(TNamedLineList &AList) override { Fill(AList, CheckFunctions); }
    void ListCodeProcedures(TNamedLineList &AList) override { Fill(AList, Procedures); }
    // As the main window answers: read afresh, leaving the entries an editor holds alone.
    QStringList ScriptDirNames() override { return Document.ScriptDirs()->CurrentStrings(InnoParam::Name, false); }

private:
    static void Fill(TNamedLineList &AList, const QStringList &ANames)
    {
        AList.clear();
        for (const QString &n : ANames)
            AList.append({n, 1});
    }
};

inline QString screenshotDir()
{
    const QString dir = QStringLiteral(SARVEL_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Writes AScript as "project/setup.iss" below ADir (with an empty "project/数据" folder),
// using relative paths or not; answers the script's file name, empty when not written.
inline QString writeProjectScript(const QString &ADir, const char *AScript, bool ARelative)
{
    QDir(ADir).mkpath(QStringLiteral("project/数据"));
    const QString name = ADir + QStringLiteral("/project/setup.iss");
    QFile script(name);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    script.write(QByteArray(AScript) + "[Sarvel_Settings]\nUseRelativePaths=" + (ARelative ? "true" : "false") + "\n");
    return name;
}
