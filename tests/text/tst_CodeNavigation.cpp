/*
 * Tests the CodeNavigation helpers that scan script lines for routine headers and section headers
 * and turn them into navigator items. Line numbers in every result are 1-based, as the numbered
 * comments beside each test line show. The describe helper flattens a routine list into
 * "Name@Line" pairs, so one string comparison checks names, lines and order together. The routine
 * scans are table-driven through routines_data. The lookup helpers are checked on small fixed
 * inputs.
 */
#include "CodeNavigation.h"

#include <QtTest>

using namespace CodeNavigation;

namespace {

// Joins each routine as Name@Line, separated by blanks; an empty list gives an empty string, which
// the "keyword without routine" row relies on.
QString describe(const TCodeRoutineList &AList)
{
    QStringList out;
    for (const auto &r : AList)
        out << r.Name + u'@' + QString::number(r.Line);
    return out.join(u' ');
}

} // namespace

class TestCodeNavigation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void routines_data();
    void routines();
    void checkFunctions();
    void sectionItems();
    void navigatorLookups();
};

void TestCodeNavigation::routines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("functions");
    QTest::addColumn<bool>("procedures");
    QTest::addColumn<QString>("expected");

    const QStringList code{
        "function InitializeSetup(): Boolean;", // 1
        "procedure Foo; forward;",              // 2
        "  procedure Indented;",                // 3
        "{ function InComment: Boolean; }",     // 4
        "procedure foo;",                       // 5: body of the forward declaration
        "function Calc(A: Integer): Integer;",  // 6
        "// procedure Commented;",              // 7
        "(* procedure Open;",                   // 8
        "procedure StillComment; *)",           // 9
        "procedure After(const S: String);",    // 10
        "begin",                                // 11
    };
    QTest::newRow("both") << code << true << true << "InitializeSetup@1 foo@5 Calc@6 After@10";
    QTest::newRow("functions") << code << true << false << "InitializeSetup@1 Calc@6";
    QTest::newRow("procedures") << code << false << true << "foo@5 After@10";
    QTest::newRow("tab-indented and empty") << QStringList{"\tfunction Tabbed: Boolean;", "", "procedure P;"}
        << true << true << "P@3";
    // The keyword must stand as its own word, so neither procedure_x nor functionX yields a
    // routine.
    QTest::newRow("keyword without routine") << QStringList{"var procedure_x: Integer;", "functionX;"}
        << true << true << "";
}

void TestCodeNavigation::routines()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, functions);
    QFETCH(bool, procedures);
    QFETCH(QString, expected);
    // The list starts with a stale entry, so the comparison also proves that ListCodeRoutines
    // clears its output before filling it.
    TCodeRoutineList list{{"stale", 99}};
    ListCodeRoutines(lines, list, functions, procedures);
    QCOMPARE(describe(list), expected);
}

// Only parameterless functions returning Boolean qualify. The type name is matched regardless of
// case, and blanks around the colon do not matter.
void TestCodeNavigation::checkFunctions()
{
    const QStringList code{
        "function IsAdmin(): Boolean;",             // 1 qualifies
        "function IsUser: boolean;",                // 2 qualifies
        "function Check(Param: String): Boolean;",  // 3 has parameters
        "function Count: Integer;",                 // 4 not Boolean
        "{ function Hidden: Boolean; }",            // 5 comment
        "procedure P;",                             // 6
        "  function Nested : Boolean ;",            // 7 blanks removed: qualifies
    };
    TCodeRoutineList list;
    ListCheckFunctions(code, list);
    QCOMPARE(describe(list), QStringLiteral("IsAdmin@1 IsUser@2 Nested@7"));
}

void TestCodeNavigation::sectionItems()
{
    const QStringList lines{"; head", "[Setup]", "AppName=x", "  [Files] ; files]", "Source: a", "[Code]", "begin"};
    // A section item's Line is the 1-based line of its header. The text between the brackets is
    // kept, and comment lines before the first header give no item.
    const TNavigatorItems items = SectionItems(lines);
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0), (TNavigatorItem{"Setup", 48, 2}));
    // A comment after the header keeps its closing bracket.
    QCOMPARE(items.at(1), (TNavigatorItem{"Files] ; files", 48, 4}));
    QCOMPARE(items.at(2).Line, 6);

    QCOMPARE(SectionItemIndex(lines, 1), -1);
    QCOMPARE(SectionItemIndex(lines, 2), 0);
    QCOMPARE(SectionItemIndex(lines, 5), 1);
    QCOMPARE(SectionItemIndex(lines, 100), 2);
}

void TestCodeNavigation::navigatorLookups()
{
    // RoutineItems orders items by name without regard to case, giving Alpha, beta, zeta, whatever
    // their line order.
    const TNavigatorItems items = RoutineItems({{"zeta", 1}, {"Alpha", 7}, {"beta", 3}});
    QCOMPARE(items.at(0).Text, QStringLiteral("Alpha"));
    QCOMPARE(items.at(2).Text, QStringLiteral("zeta"));
    QCOMPARE(items.at(0).ImageIndex, 1);
    // The lookup trims the query and ignores case, so " BETA " finds beta at index 1. An unknown
    // name gives -1.
    QCOMPARE(FindNavigatorItem(items, QStringLiteral(" BETA ")), 1);
    QCOMPARE(FindNavigatorItem(items, QStringLiteral("gamma")), -1);

    QCOMPARE(NavigatorTopLine(20), 15);
    QCOMPARE(NavigatorTopLine(3), 1);

    const QStringList code{"procedure A;", "begin", "  B;", "end;", "procedure B;", "begin end;"};
    QCOMPARE(RoutineLinkTarget(code, QStringLiteral("b"), 3), 5);
    QCOMPARE(RoutineLinkTarget(code, QStringLiteral("B"), 5), 0); // already there
    QCOMPARE(RoutineLinkTarget(code, QStringLiteral("Gone"), 3), 0);
}

QTEST_APPLESS_MAIN(TestCodeNavigation)
#include "tst_CodeNavigation.moc"
