#include "InnoIniFile.h"

#include "InnoScript.h"
#include "InnoSectionListItem.h"

void TInnoIniFile::SetText(const QString &AText)
{
    FSections.clear();
    const QStringList Lines = TInnoScriptLines::SplitLines(AText);
    TSection *Current = nullptr;
    for (const QString &Raw : Lines) {
        QStringView L = InnoTrimView(Raw);
        if (L.isEmpty() || L.startsWith(u';') || L.startsWith(u'#'))
            continue;
        if (L.startsWith(u'[')) {
            qsizetype Close = L.indexOf(u']');
            QStringView Name = Close < 0 ? L.mid(1) : L.mid(1, Close - 1);
            FSections.append(TSection{InnoTrimView(Name).toString(), {}});
            Current = &FSections.last();
            continue;
        }
        if (!Current)
            continue;
        qsizetype Eq = L.indexOf(u'=');
        if (Eq < 0)
            continue;
        Current->Values.append({InnoTrimView(L.left(Eq)).toString(), InnoTrimView(L.mid(Eq + 1)).toString()});
    }
}

bool TInnoIniFile::LoadFromFile(const QString &AFileName, QString *AError)
{
    QString Text;
    if (!TInnoScript::ReadTextFile(AFileName, Text, AError))
        return false;
    SetText(Text);
    return true;
}

bool TInnoIniFile::HasSection(const QString &ASection) const
{
    for (const TSection &S : FSections)
        if (S.Name.compare(ASection, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TInnoIniFile::ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const
{
    for (const TSection &S : FSections) {
        if (S.Name.compare(ASection, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto &V : S.Values)
            if (V.first.compare(AKey, Qt::CaseInsensitive) == 0)
                return V.second;
    }
    return ADefault;
}
