#pragma once

#include "HighlighterScheme.h"
#include "InnoPreferences.h"
#include "PreferencesPrompts.h"

#include <QDialog>
#include <QPushButton>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QsciScintilla;
class TInnoScriptLexer;
class TPascalLexer;

// A button showing a colour; a click lets the user pick another.
class TColorButton : public QPushButton
{
public:
    explicit TColorButton(QWidget *AParent = nullptr);
    TColor Color() const { return FColor; }
    void SetColor(TColor AColor);
    // Run after the user picked a colour.
    std::function<void()> OnChanged;

private:
    void Pick();
    TColor FColor = clWindow;
};

// The preferences dialog: six pages chosen from the list on the left. It edits
// a TInnoPreferences in place on OK only (the start-up option and the sign
// tools the user adds, edits or deletes are stored at once), owns copies of the
// two highlighter schemes, and exports and imports all of it as one INI file:
// never the update site and key, and sign tools an import adds or changes are
// stored on OK only.
class TfrmPreferences : public QDialog
{
    Q_OBJECT
public:
    TfrmPreferences(TInnoPreferences &APreferences, const TPreferencesPrompts &APrompts = {},
                    QWidget *AParent = nullptr);
    ~TfrmPreferences() override;

    // The list texts of the pages, in order.
    static QStringList PageNames();
    // Shows the page whose list text is APage (the first when empty or unknown).
    void SelectPage(const QString &APage);
    int CurrentPage() const;

    // Every preference into its control, and back (OK).
    void LoadControls();
    void SaveControls();

    // Export and import of the preferences, the sign tools and both
    // highlighters; false after a failure the user was told about.
    bool ExportPreferences(const QString &AFileName);
    bool ImportPreferences(const QString &AFileName);

    const THighlighterScheme &InnoScheme() const { return FInnoScheme; }
    const THighlighterScheme &PascalScheme() const { return FPascalScheme; }
    // The sign tools the list shows: the stored ones, or after an import the
    // list OK will store.
    const QStringList &SignToolList() const { return FImportedSignTools.isEmpty() ? FSignTools : FImportedSignTools; }

    // Controls, named as the tests and the form know them.
    QListWidget *lstPages = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QLineEdit *edtCompilerDir = nullptr;
    QRadioButton *rbOpenLastProject = nullptr;
    QRadioButton *rbStartBlank = nullptr;
    QComboBox *cbStartupSection = nullptr;
    QSpinBox *seListViewFontSize = nullptr;
    QComboBox *cbAnsiCodepage = nullptr;
    TColorButton *clrInnoBackground = nullptr;
    TColorButton *clrInnoActive = nullptr;
    QComboBox *cbTabPosition = nullptr;
    TColorButton *clrPascalBackground = nullptr;
    TColorButton *clrPascalActive = nullptr;
    QComboBox *cbFontName = nullptr;
    QSpinBox *seFontSize = nullptr;
    QSpinBox *seTabIndent = nullptr;
    QCheckBox *chkTabsToSpaces = nullptr;
    QCheckBox *chkLiveCheck = nullptr;
    QCheckBox *chkAutoCompletion = nullptr;
    QCheckBox *chkProxyBasicAuth = nullptr;
    QLineEdit *edtProxyServer = nullptr;
    QSpinBox *seProxyPort = nullptr;
    QLineEdit *edtProxyUsername = nullptr;
    QLineEdit *edtProxyPassword = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *btnAddSignTool = nullptr;
    QPushButton *btnEditSignTool = nullptr;
    QPushButton *btnDeleteSignTool = nullptr;
    QLabel *lblSignToolsImported = nullptr;
    QToolButton *btnImportExport = nullptr;

    // One highlighter page: element list, colour, styles and sample.
    struct THighlightPage
    {
        THighlighterScheme *Scheme = nullptr;
        QListWidget *Elements = nullptr;
        TColorButton *Foreground = nullptr;
        QCheckBox *Bold = nullptr;
        QCheckBox *Italic = nullptr;
        QCheckBox *Underline = nullptr;
        QsciScintilla *Sample = nullptr;
    };
    const THighlightPage &InnoHighlightPage() const { return FInnoPage; }
    const THighlightPage &PascalHighlightPage() const { return FPascalPage; }
    // The element chosen on a highlighter page, or nullptr.
    THighlightElement *CurrentElement(const THighlightPage &APage);
    // Applies the page's colour and style controls to its current element.
    void ElementControlsChanged(THighlightPage &APage);

    void AddSignToolClick();
    void EditSignToolClick();
    void DeleteSignToolClick();
    // Resets one editor's colours after asking.
    void ResetColors(bool APascal);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    QWidget *CreateGeneralPage();
    QWidget *CreateEditorPage();
    QWidget *CreateHighlightPage(THighlightPage &APage, bool APascal);
    QWidget *CreateInternetPage();
    QWidget *CreateSignToolPage();
    QWidget *PageFrame(const QString &ACaption, QWidget *ABody);
    void ShowElement(THighlightPage &APage);
    void FillElements(THighlightPage &APage);
    void ApplySchemes();
    void ApplySampleColors();
    void FillSignTools();
    void UpdateSignToolButtons();
    void ReportSignToolWriteFailure();
    void OkClick();
    void ImportClick();
    void ExportClick();
    // Page Up / Page Down from anywhere in the dialog; true when handled.
    bool PageKey(QKeyEvent *AEvent);

    // Load and save of one control each; LoadControls and SaveControls run them all.
    struct TBinding
    {
        std::function<void()> Load;
        std::function<void()> Save;
    };
    std::vector<TBinding> FBindings;

    TInnoPreferences &FPreferences;
    TPreferencesPrompts FPrompts;
    THighlighterScheme FInnoScheme;
    THighlighterScheme FPascalScheme;
    QStringList FSignTools;
    // After an import that adds or changes sign tools: the whole list to store on
    // OK, and the lines it adds or changes (shown marked until then).
    QStringList FImportedSignTools;
    QStringList FImportedSignToolChanges;
    THighlightPage FInnoPage;
    THighlightPage FPascalPage;
    TInnoScriptLexer *FInnoLexer = nullptr;
    TPascalLexer *FPascalLexer = nullptr;
};

// Creates the dialog, selects the page whose list text is ATab (the first
// when empty), shows it modally; answers 1 for OK, 2 for Cancel.
int EditPreferences(TInnoPreferences &APreferences, const QString &ATab, const TPreferencesPrompts &APrompts = {},
                    QWidget *AParent = nullptr);
