/*
 * Keeps the compiler's sign tools as "Name=Command" values in a QSettings native store, under the
 * SignTools group, one numbered value per tool. Reading walks SignTool0, SignTool1 and so on until
 * a value is empty; writing wipes the group and writes the list again from 0. Add, replace and
 * delete change a copy, write it, and after a successful write read the store back into the
 * caller's list, so that list then holds the store's content.
 */
#include "SignTools.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <algorithm>

namespace SignTools {

namespace {
const QString kGroup = QStringLiteral("SignTools");
const QString kValuePrefix = QStringLiteral("SignTool");


// The text after "KEY=" in the store file's [SignTools] group, as written.
QString writtenValue(const QString &fileName, const QString &key)
{
    // Reads the store file as plain text to get a value exactly as it was written; empty when the
    // file cannot be opened or has no such key. Group and key names match without letter case, and
    // the first matching line wins.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line.compare(u'[' + kGroup + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inGroup && equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

QString valueText(const QSettings &store, const QString &key)
{
    const QVariant value = store.value(key);
    // A hand-written line with an unquoted comma comes back from the INI
    // store as a list, its blanks after the commas gone: take it as written.
    if (value.typeId() == QMetaType::QStringList) {
        // Example: a line written as "a=tool /x, /y" comes back as a list whose joined form is
        // "a=tool /x,/y". The text from the file is preferred, and the join is used only when the
        // file gives nothing.
        const QString written = writtenValue(store.fileName(), key);
        return written.isEmpty() ? value.toStringList().join(u',') : written;
    }
    return value.toString();
}
} // namespace

void ReadSignTools(QStringList &AList)
{
    AList.clear();
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarquel"),
                    QStringLiteral("Inno Setup"));
    store.beginGroup(kGroup);
    // There is no upper bound: reading stops at the first empty position, so a gap such as
    // SignTool0 followed by SignTool2 yields only the first tool.
    for (int i = 0;; ++i) {
        const QString line = valueText(store, kValuePrefix + QString::number(i));
        if (line.isEmpty())
            break;
        AList << line;
    }
}

QStringList ReadSignTools()
{
    QStringList list;
    ReadSignTools(list);
    return list;
}

bool WriteSignTools(const QStringList &AList)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarquel"),
                    QStringLiteral("Inno Setup"));
    // Removing the group first drops positions past the new list's end. Shrinking from three tools
    // to two would otherwise leave SignTool2 behind, and it would be read back.
    store.remove(kGroup);
    store.beginGroup(kGroup);
    for (qsizetype i = 0; i < AList.size(); ++i)
        store.setValue(kValuePrefix + QString::number(i), AList.at(i));
    store.endGroup();
    store.sync();
    return store.status() == QSettings::NoError;
}

QString SignToolName(const QString &ALine)
{
    // Splits at the first "=", so a command may itself contain "=": "ms=tool /a=b" gives the name
    // "ms" and the command "tool /a=b". A line without "=" is all name and has an empty command.
    const qsizetype equals = ALine.indexOf(u'=');
    return equals < 0 ? ALine : ALine.left(equals);
}

QString SignToolCommand(const QString &ALine)
{
    const qsizetype equals = ALine.indexOf(u'=');
    return equals < 0 ? QString() : ALine.mid(equals + 1);
}

qsizetype IndexOfSignTool(const QStringList &AList, const QString &AName)
{
    for (qsizetype i = 0; i < AList.size(); ++i) {
        if (SignToolName(AList.at(i)).compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString DuplicateNameMessage()
{
    return QCoreApplication::translate("SignTools", "一个使用该名称的签名工具已经存在。");
}

AddResult AddSignTool(QStringList &AList, const QString &AName, const QString &ACommand)
{
    // The duplicate test comes before the emptiness test, so a taken name yields DuplicateName
    // even when the command is empty.
    if (IndexOfSignTool(AList, AName) >= 0)
        return AddResult::DuplicateName;
    // A tool without a name or command could never be chosen or run.
    if (AName.isEmpty() || ACommand.isEmpty())
        return AddResult::NotAdded;
    // Works on a copy, so AList keeps its old content when the write fails.
    QStringList list = AList;
    list << AName + u'=' + ACommand;
    // Sorting whole lines without letter case puts "alpha=x" before "Beta=y"; stable_sort keeps
    // lines that compare equal in their earlier order.
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    if (!WriteSignTools(list))
        return AddResult::WriteFailed;
    ReadSignTools(AList);
    return AddResult::Added;
}

bool ReplaceSignTool(QStringList &AList, qsizetype AIndex, const QString &AName, const QString &ACommand)
{
    if (AIndex < 0 || AIndex >= AList.size())
        return false;
    QStringList list = AList;
    list[AIndex] = AName + u'=' + ACommand;
    if (!WriteSignTools(list))
        return false;
    ReadSignTools(AList);
    return true;
}

bool DeleteSignTool(QStringList &AList, qsizetype AIndex)
{
    if (AIndex < 0 || AIndex >= AList.size())
        return false;
    QStringList list = AList;
    list.removeAt(AIndex);
    if (!WriteSignTools(list))
        return false;
    ReadSignTools(AList);
    return true;
}

QStringList SignToolOptions(const QStringList &AList)
{
    QStringList options;
    for (const QString &line : AList)
        options << QStringLiteral("SignTool-") + line;
    return options;
}

} // namespace SignTools
