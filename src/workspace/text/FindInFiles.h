// Find in files: one search over the script and its include files, the
// places listed in a panel whose rows open the place.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

struct TSearchFile
{
    QString Path;      // empty: the main script
    QString Caption;   // shown in the results
    QStringList Lines;
};

struct TFileMatch
{
    QString Path;
    QString Caption;
    int Line1 = 0;
    int Column = 0;    // character index
    int Length = 0;
    QString LineText;
    bool operator==(const TFileMatch &) const = default;
};

namespace FindInFiles {

struct TOptions
{
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool RegularExpression = false;
};

// Every match in AFiles, file by file, line by line. An invalid expression
// answers nothing and sets AError.
QList<TFileMatch> Search(const QList<TSearchFile> &AFiles, const QString &AText, const TOptions &AOptions,
                         QString *AError = nullptr);

} // namespace FindInFiles

class TFindInFilesPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TFindInFilesPanel(QWidget *AParent = nullptr);

    // The files to search, asked for at each search.
    void SetFiles(std::function<QList<TSearchFile>()> AFiles) { FFiles = std::move(AFiles); }
    // Shows the panel with AText to look for; its search field takes the focus
    // once the events already posted have run.
    void Start(const QString &AText);
    // Runs the search with the panel's text and options.
    void Run();

    QLineEdit *SearchEdit() const { return FEdit; }
    QTreeWidget *Results() const { return FResults; }
    QCheckBox *CaseBox() const { return FCase; }
    QCheckBox *RegexBox() const { return FRegex; }
    const QList<TFileMatch> &Matches() const { return FMatches; }

Q_SIGNALS:
    void matchActivated(const TFileMatch &AMatch);

private:
    std::function<QList<TSearchFile>()> FFiles;
    QLineEdit *FEdit = nullptr;
    QCheckBox *FCase = nullptr;
    QCheckBox *FWords = nullptr;
    QCheckBox *FRegex = nullptr;
    QLabel *FSummary = nullptr;
    QTreeWidget *FResults = nullptr;
    QList<TFileMatch> FMatches;
};
