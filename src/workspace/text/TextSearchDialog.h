// The find dialog ("查找文本") and the replace dialog ("替换文本") of the
// text editors. They only hold the texts and options; the search itself is
// TextSearch::DoSearch.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QGridLayout;

class TTextSearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TTextSearchDialog(QWidget *AParent = nullptr);

    QString SearchText() const;
    void SetSearchText(const QString &AValue);
    QStringList SearchTextHistory() const;
    void SetSearchTextHistory(const QStringList &AValue);
    bool SearchBackwards() const;
    void SetSearchBackwards(bool AValue);
    bool SearchCaseSensitive() const;
    void SetSearchCaseSensitive(bool AValue);
    bool SearchFromCursor() const;
    void SetSearchFromCursor(bool AValue);
    bool SearchInSelectionOnly() const;
    void SetSearchInSelectionOnly(bool AValue);
    bool SearchWholeWords() const;
    void SetSearchWholeWords(bool AValue);
    bool SearchRegularExpression() const;
    void SetSearchRegularExpression(bool AValue);

    // The history after AText was entered: a text that is not empty goes
    // to the top (moved when already listed); at most AMax entries, newest
    // first.
    static QStringList AddToHistory(const QStringList &AHistory, const QString &AText, int AMax = 10);
    static constexpr int MaxHistory = 10;

    QComboBox *cbSearchText = nullptr;

public Q_SLOTS:
    // OK: the entered texts go to the top of their histories.
    void accept() override;

protected:
    // The replace dialog adds its row below the search text.
    QGridLayout *TextGrid() const { return FTextGrid; }
    void SetHeading(const QString &ATitle, const QString &AHeading, const QString &ASubtitle);

private:
    QLabel *FHeading = nullptr;
    QLabel *FSubtitle = nullptr;
    QGridLayout *FTextGrid = nullptr;
    QCheckBox *FCaseSensitive = nullptr;
    QCheckBox *FWholeWords = nullptr;
    QCheckBox *FFromCursor = nullptr;
    QCheckBox *FSelectionOnly = nullptr;
    QCheckBox *FRegularExpression = nullptr;
    QRadioButton *FForward = nullptr;
    QRadioButton *FBackward = nullptr;
};

class TTextReplaceDialog : public TTextSearchDialog
{
    Q_OBJECT
public:
    explicit TTextReplaceDialog(QWidget *AParent = nullptr);

    QString ReplaceText() const;
    void SetReplaceText(const QString &AValue);
    QStringList ReplaceTextHistory() const;
    void SetReplaceTextHistory(const QStringList &AValue);

    QComboBox *cbReplaceText = nullptr;

public Q_SLOTS:
    void accept() override;
};
