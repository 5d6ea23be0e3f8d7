// Script generator shared by the benchmarks: every section, [Files]-heavy,
// a long [Code] part, CRLF line ends, exactly the requested number of lines
// (or a few more to finish the last [Code] procedure).
#pragma once

#include <QByteArray>
#include <QStringBuilder>
#include <QtGlobal>

namespace SarvelBench {

// Count tracks every line emitted, headers, comments and blanks included, so the [Code] loop can
// fill up to ALines.
inline QByteArray MakeScript(int ALines)
{
    QByteArray Out;
    // Reserves about 60 bytes per line, an estimate of the average line length, so appending
    // rarely reallocates.
    Out.reserve(qsizetype(ALines) * 60);
    int Count = 0;
    // Every line goes through here, getting its CRLF end and being counted.
    auto Line = [&](const QByteArray &L) { Out += L; Out += "\r\n"; ++Count; };
    Line("; Generated benchmark script");
    Line("[Setup]");
    Line("AppName=Bench");
    Line("AppVersion=1.0");
    Line("DefaultDirName={pf}\\Bench");
    Line("");
    // Section shares of the lines, [Files] and [Code] dominating.
    struct TPart { const char *Header; double Share; QByteArray (*Make)(int); };
    static const TPart Parts[] = {
        {"[Languages]", 0.0005, [](int I) -> QByteArray { return "Name: l" + QByteArray::number(I) + "; MessagesFile: \"compiler:Default.isl\""; }},
        {"[Types]", 0.002, [](int I) -> QByteArray { return "Name: t" + QByteArray::number(I) + "; Description: \"Type " + QByteArray::number(I) + "\""; }},
        {"[Components]", 0.005, [](int I) -> QByteArray { return "Name: c" + QByteArray::number(I) + "; Description: \"Comp\"; Types: t1 t2; Flags: fixed"; }},
        {"[Tasks]", 0.005, [](int I) -> QByteArray { return "Name: k" + QByteArray::number(I) + "; Description: \"Task\"; Flags: unchecked"; }},
        {"[Dirs]", 0.03, [](int I) -> QByteArray { return "Name: \"{app}\\data\\d" + QByteArray::number(I) + "\"; Flags: uninsalwaysuninstall"; }},
        {"[Files]", 0.45, [](int I) -> QByteArray { return "Source: \"bin\\file" + QByteArray::number(I) + ".dll\"; DestDir: \"{app}\\bin\"; Flags: ignoreversion; Components: c1"; }},
        {"[Icons]", 0.02, [](int I) -> QByteArray { return "Name: \"{group}\\Icon " + QByteArray::number(I) + "\"; Filename: \"{app}\\bench.exe\"; WorkingDir: \"{app}\""; }},
        {"[Ini]", 0.01, [](int I) -> QByteArray { return "Filename: \"{app}\\b.ini\"; Section: \"S\"; Key: \"k" + QByteArray::number(I) + "\"; String: \"v\""; }},
        {"[Registry]", 0.04, [](int I) -> QByteArray { return "Root: HKCU; Subkey: \"Software\\Bench\\K" + QByteArray::number(I) + "\"; ValueType: string; ValueName: \"v\"; ValueData: \"d\""; }},
        {"[InstallDelete]", 0.005, [](int I) -> QByteArray { return "Type: files; Name: \"{app}\\old" + QByteArray::number(I) + ".txt\""; }},
        {"[UninstallDelete]", 0.005, [](int I) -> QByteArray { return "Type: filesandordirs; Name: \"{app}\\tmp" + QByteArray::number(I) + "\""; }},
        {"[Run]", 0.01, [](int I) -> QByteArray { return "Filename: \"{app}\\tool.exe\"; Parameters: \"/x " + QByteArray::number(I) + "\"; Flags: nowait"; }},
        {"[UninstallRun]", 0.005, [](int I) -> QByteArray { return "Filename: \"{app}\\un.exe\"; RunOnceId: \"r" + QByteArray::number(I) + "\""; }},
        {"[Messages]", 0.005, [](int I) -> QByteArray { return "english.M" + QByteArray::number(I) + "=Message text " + QByteArray::number(I); }},
        {"[CustomMessages]", 0.005, [](int I) -> QByteArray { return "C" + QByteArray::number(I) + "=Custom %1 text"; }},
        {"[Sarvel_PreCompile]", 0.001, [](int I) -> QByteArray { return "Name: \"pre" + QByteArray::number(I) + ".exe\"; Parameters: \"-a\"; Flags: RunMinimized"; }},
        {"[Sarvel_PostCompile]", 0.001, [](int I) -> QByteArray { return "Name: \"post" + QByteArray::number(I) + ".exe\"; Flags: AbortOnError"; }},
    };
    for (const TPart &P : Parts) {
        Line(P.Header);
        // The share is truncated and raised to at least 1: at 100000 lines [Files] gets 45000
        // entries, [Languages] 50 and [Sarvel_PreCompile] 100; at 5000 lines [Languages] gets 2
        // (2.5 truncated).
        const int N = qMax(1, int(ALines * P.Share));
        for (int I = 0; I < N; ++I) {
            // A comment line goes before entries 7, 57, 107 and so on; it is counted too, so the
            // total still tracks ALines.
            if (I % 50 == 7)
                Line("; comment line");
            Line(P.Make(I));
        }
        Line("");
    }
    Line("[Code]");
    int I = 0;
    // Procedures are four lines, so the total can pass ALines by up to three. When the sections
    // alone already reach ALines, as for very small counts, no procedure is written and the script
    // is longer than asked.
    while (Count < ALines) {
        Line("procedure P" + QByteArray::number(I) + "(A: Integer);");
        Line("begin");
        Line("  if A > 0 then MsgBox('Value ' + IntToStr(A), mbInformation, MB_OK);");
        Line("end;");
        ++I;
    }
    return Out;
}

} // namespace SarvelBench
