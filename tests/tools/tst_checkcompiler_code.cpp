// What the check compiler finds in [Code] without compiling it.
#include "CheckCode.h"
#include "CheckCompilerRun.h"
#include "CheckPreprocessor.h"

#include <QTemporaryDir>

namespace {

// The [Code] text as the check compiler hands it over, one line each.
struct CodeLines {
    explicit CodeLines(const QString &code)
    {
        int n = 0;
        for (const QString &l : code.split(QLatin1Char('\n')))
            store.push_back({l.toStdString(), 0, ++n, false});
        for (const checkc::SourceLine &l : store)
            lines.push_back(&l);
    }
    // Owns the lines; lines points into it, and the checks below read a problem's or routine's
    // line while the CodeLines is still in scope.
    std::vector<checkc::SourceLine> store;
    // The form checkCode takes: one pointer per line, in source order.
    std::vector<const checkc::SourceLine *> lines;
};

} // namespace

// Data-driven tests of checkCode on bare [Code] text, then a run through the library so that line
// numbers count from the top of the whole script.
class TestCheckCompilerCode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void brokenCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        const QString a = QStringLiteral("procedure A;\nbegin\n");
        QTest::newRow("unterminated string") << a + QStringLiteral("  MsgBox('x, mbInformation, MB_OK);\nend;") << 3 << QStringLiteral("字符串");
        QTest::newRow("unterminated brace comment") << QStringLiteral("\n{ never closed\n") + a + QStringLiteral("end;") << 2 << QStringLiteral("注释");
        QTest::newRow("unterminated paren comment") << a + QStringLiteral("(* open\nend;") << 3 << QStringLiteral("*)");
        // Of the lines "procedure A;", "begin", "  if X then begin", "    Y;", "end;", "" and "",
        // the report is expected at 5, the last end;, and not at the empty lines after it.
        QTest::newRow("missing end at the end") << a + QStringLiteral("  if X then begin\n    Y;\nend;\n\n") << 5 << QStringLiteral("缺少 end");
        QTest::newRow("extra end") << a + QStringLiteral("end;\nend;") << 4 << QStringLiteral("多余的 end");
        QTest::newRow("routine inside a block") << a + QStringLiteral("  begin\nend;\nprocedure B;\nbegin\nend;") << 5 << QStringLiteral("缺少 end");
        QTest::newRow("until without repeat") << a + QStringLiteral("  until X;\nend;") << 3 << QStringLiteral("repeat");
        QTest::newRow("repeat without until") << a + QStringLiteral("  repeat\n    X;\nend;") << 5 << QStringLiteral("until");
        QTest::newRow("function without result type") << QStringLiteral("function F;\nbegin\nend;") << 1 << QStringLiteral("返回类型");
        QTest::newRow("procedure with result type") << QStringLiteral("procedure P: Boolean;\nbegin\nend;") << 1 << QStringLiteral("返回类型");
        QTest::newRow("header without semicolon") << QStringLiteral("procedure P\nbegin\nend;") << 2 << QStringLiteral("分号");
        QTest::newRow("header without name") << QStringLiteral("procedure ;\nbegin\nend;") << 1 << QStringLiteral("名称");
        QTest::newRow("unclosed parameter list") << QStringLiteral("procedure P(A: Integer;\nbegin\nend;") << 1 << QStringLiteral(")");
        QTest::newRow("body without begin") << QStringLiteral("procedure P;\nvar I: Integer;\nprocedure Q;\nbegin\nend;") << 3 << QStringLiteral("begin");
        QTest::newRow("statement outside a block") << a + QStringLiteral("end;\nX := 1;") << 4 << QStringLiteral("begin 和 end");
        QTest::newRow("duplicate routine") << a + QStringLiteral("end;\nprocedure A;\nbegin\nend;") << 4 << QStringLiteral("重复");
        // Calls are looked up against the known routines, so an unknown name is reported at the
        // line of the call.
        QTest::newRow("unknown routine") << a + QStringLiteral("  if Frobnicate(1) then\n    Exit;\nend;") << 3 << QStringLiteral("Frobnicate");
        // These names are event routines, so their result type and parameters are checked even
        // though the code looks well formed.
        QTest::newRow("event function with wrong result")
            << QStringLiteral("function InitializeSetup: Integer;\nbegin\n  Result := 0;\nend;") << 1 << QStringLiteral("InitializeSetup");
        QTest::newRow("event procedure without its parameter") << QStringLiteral("procedure CurStepChanged;\nbegin\nend;") << 1
                                                               << QStringLiteral("CurStepChanged");
    }

    // Only the first problem is compared. Its line is the number CodeLines gave, and its message
    // only has to contain the fragment.
    void brokenCode()
    {
        QFETCH(QString, code);
        QFETCH(int, line);
        QFETCH(QString, message);
        const CodeLines lines(code);
        const checkc::CodeCheck check = checkc::checkCode(lines.lines);
        // Checked first, because front() on an empty vector would be undefined.
        QVERIFY2(!check.problems.empty(), qPrintable(code));
        const QString got = QString::fromStdString(check.problems.front().message);
        QCOMPARE(check.problems.front().line->line, line);
        QVERIFY2(got.contains(message), qPrintable(got));
    }

    // Each row must give no problem at all. The rows hold text that a plain scan could misread:
    // quotes inside strings, braces and "(" inside strings or comments, and a forward declaration
    // that looks like a duplicate.
    void validCode_data()
    {
        QTest::addColumn<QString>("code");
        // Later is declared forward and then defined, which must not count as a duplicate. The
        // external MessageBeep has no body.
        QTest::newRow("forward, external and sections")
            << QStringLiteral("const\n  Max = 3;\ntype\n  TPoint2 = record X, Y: Integer; end;\nvar\n  Count: Integer;\n"
                              "function Later(S: String): Boolean; forward;\n"
                              "function MessageBeep(uType: UINT): BOOL;\n  external 'MessageBeep@user32.dll stdcall';\n"
                              "procedure Use;\nbegin\n  if Later('a') then MessageBeep(0);\nend;\n"
                              "function Later(S: String): Boolean;\nbegin\n  Result := S <> '';\nend;");
        // 'it''s { not a comment' has a doubled quote and a brace inside a string; "// (" is a
        // line comment; and Frobnicate inside (* *) must not be looked up.
        QTest::newRow("blocks, casts, methods and strings")
            << QStringLiteral("procedure Click(Sender: TObject);\nvar\n  Items: TArrayOfString;\n  P: TPoint2;\nbegin\n"
                              "  try\n    case Count of\n      1: TButton(Sender).Caption := 'it''s { not a comment';\n"
                              "    else\n      repeat Count := Count - 1; until Count = 0;\n    end;\n"
                              "  except\n    Log(GetExceptionMessage);\n  finally\n    WizardForm.NextButton.Click;\n  end;\n"
                              "  with WizardForm do Close();\n  MsgBox('a' + #13#10 + Format('%d', [Integer(Count)]), mbInformation, MB_OK); // (\n"
                              "  (* Frobnicate( *)\nend;");
        // The event attribute lets MyInit handle InitializeWizard under another name.
        // NextButtonClick has its expected signature.
        QTest::newRow("callback parameter and event attribute")
            << QStringLiteral("procedure Each(const F: TOnLog);\nbegin\n  F('x', False, True);\nend;\n"
                              "<event('InitializeWizard')>\nprocedure MyInit;\nbegin\nend;\n"
                              "function NextButtonClick(CurPageID: Integer): Boolean;\nbegin\n  Result := True;\nend;");
        // A main block with no routine before it.
        QTest::newRow("main block") << QStringLiteral("begin\nend.");
        // Both branches of {$IFDEF} declare Len, and this must not be reported as a duplicate.
        QTest::newRow("compiler conditionals")
            << QStringLiteral("{$IFDEF UNICODE}\nfunction Len(S: String): Integer;\n{$ELSE}\nfunction Len(S: AnsiString): Integer;\n{$ENDIF}\n"
                              "begin\n  Result := Length(S);\nend;");
        QTest::newRow("7.x support functions") << QStringLiteral("procedure P;\nbegin\n  WizardSetBackImage(StrToColor('red'), MulDiv(1, 2, 3));\nend;");
    }

    void validCode()
    {
        QFETCH(QString, code);
        const CodeLines lines(code);
        const checkc::CodeCheck check = checkc::checkCode(lines.lines);
        // The ternary keeps front() from being called on an empty vector.
        QVERIFY2(check.problems.empty(), check.problems.empty() ? "" : check.problems.front().message.c_str());
    }

    // The routines the entry cross-references (Check:, BeforeInstall:...) use.
    void routinesOfTheScript()
    {
        const CodeLines lines(QStringLiteral("var X: Integer;\nfunction IsOk(const A, B: String; var N: Integer): Boolean;\n"
                                             "begin\n  Result := True;\nend;\n\nprocedure Done;\nbegin\nend;"));
        const checkc::CodeCheck check = checkc::checkCode(lines.lines);
        QVERIFY(check.problems.empty());
        // Two routines only: the var X is not counted.
        QCOMPARE(check.routines.size(), size_t(2));
        // The lookup ignores letter case: "isok" finds IsOk.
        const checkc::CodeRoutine *r = check.find("isok");
        QVERIFY(r);
        QCOMPARE(r->line->line, 2);
        QVERIFY(r->function);
        QCOMPARE(r->returnType, std::string("Boolean"));
        // "const A, B: String" becomes one entry per name, and the const and var modifiers are
        // dropped.
        QCOMPARE(r->parameters, (std::vector<std::string>{"A: String", "B: String", "N: Integer"}));
        QCOMPARE(check.find("Done")->line->line, 7);
        // find returns null for any name that is not a routine.
        QVERIFY(!check.find("X"));
    }

    // Through the library: the fault at its script line, after [Files].
    void reportedAtTheScriptLine()
    {
        CheckCompilerLib lib;
        QVERIFY(lib.load());
        // QTemporaryDir replaces XXXXXX with a unique name and removes the folder when it goes out
        // of scope.
        QTemporaryDir dir(QStringLiteral(SARVEL_BINARY_DIR "/testwork-checkcompiler-code-XXXXXX"));
        const QString setup = QStringLiteral("[Setup]\nAppName=A\nAppVersion=1\nDefaultDirName={autopf}\\A\n");
        CheckRun run = lib.run(setup + QStringLiteral("[Code]\nprocedure A;\nbegin\n  Nope();\nend;\n"), dir.path());
        QCOMPARE(run.errors, 1);
        QCOMPARE(run.errorLine, qint64(8));
        // An error in [Files] after [Code] is still found, so checking the code does not end the
        // run.
        run = lib.run(setup + QStringLiteral("[Code]\nprocedure A;\nbegin\nend;\n[Files]\nSource: \"gone.txt\"; DestDir: \"{app}\"\n"), dir.path());
        QVERIFY2(run.errorMsg.contains(QStringLiteral("gone.txt")), qPrintable(run.log()));
        // #if 0 removes the header, which leaves a main block "begin end." and no error.
        run = lib.run(setup + QStringLiteral("[Code]\n#if 0\nprocedure A;\n#endif\nbegin\nend.\n"), dir.path());
        QVERIFY2(run.errors == 0, qPrintable(run.log()));
        // A routine name the preprocessor could not give is not looked up; the
        // rest of [Code] is still checked.
        run = lib.run(setup + QStringLiteral("[Code]\nprocedure A;\nbegin\n  {#ReadReg(HKLM, \"k\")}(1);\nend;\n"), dir.path());
        QVERIFY2(run.errors == 0, qPrintable(run.log()));
        run = lib.run(setup + QStringLiteral("[Code]\nprocedure A;\nbegin\n  Log('{#ReadReg(HKLM, \"k\")}');\n  Nope(1);\nend;\n"), dir.path());
        QCOMPARE(run.errorLine, qint64(9));
        // A block the preprocessor could not settle only warns.
        run = lib.run(setup + QStringLiteral("[Code]\nprocedure A;\nbegin\n#if ReadReg(HKLM, \"k\") == 1\n  begin\n#endif\nend;\n"), dir.path());
        // The #if cannot be settled, so the open begin gives a warning and not an error.
        QVERIFY2(run.errors == 0 && run.warned(QStringLiteral("缺少 end")), qPrintable(run.log()));
    }
};

// A test main that needs no GUI application.
QTEST_GUILESS_MAIN(TestCheckCompilerCode)
#include "tst_checkcompiler_code.moc"
