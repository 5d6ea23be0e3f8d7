/*
 * Builds and runs the preferences dialog: six pages chosen from a list, with each control paired
 * with a load step and a save step in FBindings. LoadControls copies the stored preferences into
 * every control and refreshes the highlighter samples and the sign tool list. OK stores any
 * imported sign tools, runs every save step, and writes both highlighter schemes to their files.
 * The schemes are copies, edited in place and shown at once in read-only sample editors. Sign
 * tools that are added, edited or deleted are stored immediately; tools from an imported file wait
 * in FImportedSignTools until OK.
 */
#include "Preferences.h"

#include "SignToolDetails.h"

#include "CharsetDetection.h"
#include "CommaText.h"
#include "EnvironmentPaths.h"
#include "IniDocument.h"
#include "SignTools.h"

#include "InnoScriptLexer.h"
#include "PascalLexer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

namespace {

// The pages: list text and page caption.
struct TPageDef
{
    // Untranslated source text; Tr translates it when the list and the pages are built.
    const char *ListText;
    const char *Caption;
};
// Row i of the list shows page i of the stack, so this order must match the bodies array in the
// constructor; PageNames and SelectPage go by the translated ListText.
const TPageDef KPages[] = {
    {QT_TRANSLATE_NOOP("TfrmPreferences", "常规设置"), QT_TRANSLATE_NOOP("TfrmPreferences", "常规")},
    {QT_TRANSLATE_NOOP("TfrmPreferences", "编辑器选项"), QT_TRANSLATE_NOOP("TfrmPreferences", "编辑器设置")},
    {QT_TRANSLATE_NOOP("TfrmPreferences", "Inno Setup 高亮"), QT_TRANSLATE_NOOP("TfrmPreferences", "Inno Setup 高亮")},
    {QT_TRANSLATE_NOOP("TfrmPreferences", "Pascal 高亮"), QT_TRANSLATE_NOOP("TfrmPreferences", "Pascal 高亮")},
    {QT_TRANSLATE_NOOP("TfrmPreferences", "Internet 更新"), QT_TRANSLATE_NOOP("TfrmPreferences", "Internet 更新")},
    {QT_TRANSLATE_NOOP("TfrmPreferences", "代码签名"), QT_TRANSLATE_NOOP("TfrmPreferences", "代码签名")},
};

// The sections a start can show, as the section navigator names them.
const char *const KStartupSections[] = {
    QT_TRANSLATE_NOOP("TfrmPreferences", "Inno 脚本"),   QT_TRANSLATE_NOOP("TfrmPreferences", "文件和目录"),
    QT_TRANSLATE_NOOP("TfrmPreferences", "图标"),        QT_TRANSLATE_NOOP("TfrmPreferences", "Ini 文件"),
    QT_TRANSLATE_NOOP("TfrmPreferences", "注册表"),      QT_TRANSLATE_NOOP("TfrmPreferences", "消息"),
    QT_TRANSLATE_NOOP("TfrmPreferences", "自定义消息"),  QT_TRANSLATE_NOOP("TfrmPreferences", "类型"),
    QT_TRANSLATE_NOOP("TfrmPreferences", "组件"),        QT_TRANSLATE_NOOP("TfrmPreferences", "任务"),
    QT_TRANSLATE_NOOP("TfrmPreferences", "语言"),        QT_TRANSLATE_NOOP("TfrmPreferences", "安装操作"),
    QT_TRANSLATE_NOOP("TfrmPreferences", "卸载操作"),    QT_TRANSLATE_NOOP("TfrmPreferences", "Pascal 脚本"),
    QT_TRANSLATE_NOOP("TfrmPreferences", "编译前操作"),  QT_TRANSLATE_NOOP("TfrmPreferences", "编译后操作"),
};

// The export file keeps all sign tools as one comma text under this section and key, and import
// reads the same pair.
const QString KSignToolSection = QStringLiteral("SignTool");
const QString KSignToolKey = QStringLiteral("settings");
// Group prefixes of the two highlighters inside the export file.
const QString KInnoHighlightPrefix = QStringLiteral("InnoHighlight.");
const QString KPascalHighlightPrefix = QStringLiteral("PascalHighlight.");
// Values passed to SetTabPosition: combo index 0 stores KTabBelow and index 1 stores KTabAbove.
const QString KTabBelow = QStringLiteral("Below Script");
const QString KTabAbove = QStringLiteral("above script");

// Shown read-only on the Inno highlight page. It mixes sections, a #define, comments and a [Code]
// block, so colour changes can be seen on several kinds of script text at once.
const char *const KInnoSample =
    "; 示例脚本\n"
    "#define MyAppName \"示例程序\"\n"
    "\n"
    "[Setup]\n"
    "AppName={#MyAppName}\n"
    "AppVersion=1.5\n"
    "DefaultDirName={autopf}\\{#MyAppName}\n"
    "\n"
    "[Files]\n"
    "Source: \"MyProg.exe\"; DestDir: \"{app}\"; Flags: ignoreversion\n"
    "\n"
    "[Code]\n"
    "function InitializeSetup(): Boolean;\n"
    "begin\n"
    "  Result := True; { 继续安装 }\n"
    "end;\n";

// Pascal sample for the Pascal highlight page, with brace and line comments, a {$IFDEF} directive,
// keywords and a string.
const char *const KPascalSample =
    "{ 示例代码 }\n"
    "const\n"
    "  MaxCount = 10;\n"
    "\n"
    "{$IFDEF UNICODE}\n"
    "function Greeting(Name: String): String;\n"
    "var\n"
    "  I: Integer;\n"
    "begin\n"
    "  // 拼接问候语\n"
    "  Result := 'Hello, ' + Name;\n"
    "  for I := 1 to MaxCount do\n"
    "    Result := Result + '!';\n"
    "end;\n"
    "{$ENDIF}\n";

// Uses the same context as the QT_TRANSLATE_NOOP marks in the tables above, so the texts stored
// there find their translations.
QString Tr(const char *AText)
{
    return QCoreApplication::translate("TfrmPreferences", AText);
}

// The file dialog filter shared by import and export.
QString Filter()
{
    return Tr("Sarvel 设置 (*.ini)");
}

} // namespace

// ---------------------------------------------------------------------------
// Colour button

TColorButton::TColorButton(QWidget *AParent)
    : QPushButton(AParent)
{
    setMinimumWidth(90);
    // A click opens the colour dialog; a new button shows clWindow until SetColor gives it a real
    // colour.
    connect(this, &QPushButton::clicked, this, [this] { Pick(); });
    SetColor(clWindow);
}

void TColorButton::SetColor(TColor AColor)
{
    FColor = AColor;
    // The swatch is redrawn for each colour. The QPainter is a temporary, so its outline is
    // finished before the pixmap is copied into the icon.
    QPixmap swatch(40, 14);
    swatch.fill(TColorToQColor(AColor, palette()));
    QPainter(&swatch).drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
}

void TColorButton::Pick()
{
    const QColor chosen = QColorDialog::getColor(TColorToQColor(FColor, palette()), this);
    // Cancelling the colour dialog gives an invalid colour: nothing changes and OnChanged is not
    // called.
    if (!chosen.isValid())
        return;
    SetColor(QColorToTColor(chosen));
    // OnChanged is called here after a user choice; SetColor does not call it, so loading stored
    // colours triggers no refresh.
    if (OnChanged)
        OnChanged();
}

// ---------------------------------------------------------------------------
// Construction

TfrmPreferences::TfrmPreferences(TInnoPreferences &APreferences, const TPreferencesPrompts &APrompts,
                                 QWidget *AParent)
    : QDialog(AParent)
    , FPreferences(APreferences)
    , FPrompts(APrompts.WithDefaults())
    , FInnoScheme(THighlighterScheme::Defaults(THighlighterScheme::TKind::InnoScript))
    , FPascalScheme(THighlighterScheme::Defaults(THighlighterScheme::TKind::Pascal))
{
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(Tr("参数选择"));
    // The dialog edits its own copies of the highlighters; missing files keep the built-in colours.
    QString error;
    FInnoScheme.LoadFromFile(EnvironmentPaths::HighlightInnoFile(), &error);
    FPascalScheme.LoadFromFile(EnvironmentPaths::HighlightPasFile(), &error);
    // FSignTools holds the stored sign tool lines; the sign tool page, the edit handlers and
    // export all read this list.
    SignTools::ReadSignTools(FSignTools);

    // The highlight pages edit the dialog's scheme copies through these pointers; nothing reaches
    // the scheme files before OK.
    FInnoPage.Scheme = &FInnoScheme;
    FPascalPage.Scheme = &FPascalScheme;

    lstPages = new QListWidget(this);
    lstPages->setObjectName(QStringLiteral("lstPages"));
    lstPages->setFixedWidth(150);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Each Create call adds its controls' load/save pairs to FBindings, and the two highlight
    // pages create the lexers. All of this happens before LoadControls runs below.
    QWidget *bodies[] = {CreateGeneralPage(), CreateEditorPage(), CreateHighlightPage(FInnoPage, false),
                         CreateHighlightPage(FPascalPage, true), CreateInternetPage(), CreateSignToolPage()};
    for (int i = 0; i < int(std::size(KPages)); ++i) {
        lstPages->addItem(Tr(KPages[i].ListText));
        PageControl1->addWidget(PageFrame(Tr(KPages[i].Caption), bodies[i]));
    }
    // The list row and the stacked page index are the same number.
    connect(lstPages, &QListWidget::currentRowChanged, PageControl1, &QStackedWidget::setCurrentIndex);

    btnImportExport = new QToolButton(this);
    btnImportExport->setObjectName(QStringLiteral("btnImportExport"));
    btnImportExport->setText(Tr("导入/导出"));
    // The menu opens on a plain click; the button has no action of its own.
    btnImportExport->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(btnImportExport);
    menu->addAction(Tr("Import Preferences"), this, [this] { ImportClick(); })->setObjectName(QStringLiteral("actImport"));
    menu->addAction(Tr("Export Preferences"), this, [this] { ExportClick(); })->setObjectName(QStringLiteral("actExport"));
    btnImportExport->setMenu(menu);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(Tr("确定(&O)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button3"));
    ok->setDefault(true);
    buttons->addButton(Tr("取消(&C)"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Button2"));
    // OK is not wired to accept() directly. OkClick closes the dialog itself, and keeps it open
    // when imported sign tools cannot be written.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OkClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *top = new QHBoxLayout;
    top->addWidget(lstPages);
    top->addWidget(PageControl1, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnImportExport);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(760, 520);

    // Needs the lexers and bindings made above. Selecting row 0 afterwards shows the General page
    // through the connection.
    LoadControls();
    lstPages->setCurrentRow(0);
    // The page keys work wherever the focus is (spin boxes and lists use them too).
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

TfrmPreferences::~TfrmPreferences() = default;

// The translated list texts in page order; these are the names SelectPage and EditPreferences
// accept.
QStringList TfrmPreferences::PageNames()
{
    QStringList names;
    for (const TPageDef &page : KPages)
        names << Tr(page.ListText);
    return names;
}

void TfrmPreferences::SelectPage(const QString &APage)
{
    // An unknown or empty name gives -1, which qMax turns into the first page.
    lstPages->setCurrentRow(qMax(0, PageNames().indexOf(APage)));
}

int TfrmPreferences::CurrentPage() const
{
    return PageControl1->currentIndex();
}

// Wraps a page body under a bold caption two points larger than the dialog font.
QWidget *TfrmPreferences::PageFrame(const QString &ACaption, QWidget *ABody)
{
    auto *frame = new QWidget(this);
    auto *layout = new QVBoxLayout(frame);
    auto *caption = new QLabel(ACaption, frame);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    caption->setFont(bold);
    layout->addWidget(caption);
    layout->addWidget(ABody, 1);
    return frame;
}

QWidget *TfrmPreferences::CreateGeneralPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);

    edtCompilerDir = new QLineEdit(page);
    edtCompilerDir->setObjectName(QStringLiteral("edtCompilerDir"));
    auto *browse = new QToolButton(page);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        // A cancelled folder dialog returns empty and leaves the text alone; a chosen folder is
        // shown with a native trailing separator.
        const QString dir = QFileDialog::getExistingDirectory(this, Tr("编译器目录"), edtCompilerDir->text());
        if (!dir.isEmpty())
            edtCompilerDir->setText(QDir::toNativeSeparators(dir) + QDir::separator());
    });
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(edtCompilerDir, 1);
    dirRow->addWidget(browse);
    form->addRow(Tr("编译器目录:"), dirRow);
    // Loads StoredCompilerDir and saves the text exactly as typed.
    FBindings.push_back({[this] { edtCompilerDir->setText(FPreferences.StoredCompilerDir()); },
                         [this] { FPreferences.SetCompilerDir(edtCompilerDir->text()); }});

    rbOpenLastProject = new QRadioButton(Tr("启动时打开上一次的方案"), page);
    rbOpenLastProject->setObjectName(QStringLiteral("rbOpenLastProject"));
    rbStartBlank = new QRadioButton(Tr("启动时开始一个空白方案"), page);
    rbStartBlank->setObjectName(QStringLiteral("rbStartBlank"));
    auto *startRows = new QVBoxLayout;
    startRows->addWidget(rbOpenLastProject);
    startRows->addWidget(rbStartBlank);
    form->addRow(Tr("启动选项:"), startRows);
    // The start-up option is stored at once, whatever button closes the dialog.
    connect(rbOpenLastProject, &QRadioButton::toggled, this,
            [this](bool AOn) { FPreferences.SetOpenLastProject(AOn); });
    // Exactly one radio button is checked on load, so rbOpenLastProject's state alone is what the
    // save step stores.
    FBindings.push_back({[this] {
                             (FPreferences.OpenLastProject() ? rbOpenLastProject : rbStartBlank)->setChecked(true);
                         },
                         [this] { FPreferences.SetOpenLastProject(rbOpenLastProject->isChecked()); }});

    cbStartupSection = new QComboBox(page);
    cbStartupSection->setObjectName(QStringLiteral("cbStartupSection"));
    for (const char *section : KStartupSections)
        cbStartupSection->addItem(Tr(section));
    form->addRow(Tr("启动区段:"), cbStartupSection);
    // findText gives -1 when the stored name is not in the list, which leaves the combo blank.
    FBindings.push_back({[this] { cbStartupSection->setCurrentIndex(cbStartupSection->findText(FPreferences.StartupSection())); },
                         [this] {
                             // Nothing chosen keeps the stored value (an empty one shows the script page).
                             if (cbStartupSection->currentIndex() >= 0)
                                 FPreferences.SetStartupSection(cbStartupSection->currentText());
                         }});

    seListViewFontSize = new QSpinBox(page);
    seListViewFontSize->setObjectName(QStringLiteral("seListViewFontSize"));
    // setValue clamps a stored size into MinFontSize..MaxFontSize, so an out-of-range value is
    // saved back clamped.
    seListViewFontSize->setRange(TInnoPreferences::MinFontSize, TInnoPreferences::MaxFontSize);
    form->addRow(Tr("列表视图字体大小:"), seListViewFontSize);
    FBindings.push_back({[this] { seListViewFontSize->setValue(FPreferences.ListViewFontSize()); },
                         [this] { FPreferences.SetListViewFontSize(seListViewFontSize->value()); }});

    cbAnsiCodepage = new QComboBox(page);
    cbAnsiCodepage->setObjectName(QStringLiteral("cbAnsiCodepage"));
    cbAnsiCodepage->addItems(CharsetDetection::KnownCodePages());
    cbAnsiCodepage->setToolTip(Tr("没有字节顺序标记、也不是 UTF-8 的脚本，在无法可靠识别其编码时按此代码页读取。"));
    form->addRow(Tr("ANSI 代码页:"), cbAnsiCodepage);
    FBindings.push_back({[this] {
                             const QString name = FPreferences.AnsiCodepage();
                             // Matched ignoring letter case, so a stored name that differs only in
                             // case selects the listed entry.
                             int index = cbAnsiCodepage->findText(name, Qt::MatchFixedString);
                             if (index < 0) {
                                 // A name written by hand stays as it is until the user picks another.
                                 cbAnsiCodepage->insertItem(0, name);
                                 index = 0;
                             }
                             cbAnsiCodepage->setCurrentIndex(index);
                         },
                         [this] { FPreferences.SetAnsiCodepage(cbAnsiCodepage->currentText()); }});
    return page;
}

QWidget *TfrmPreferences::CreateEditorPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // Makes one colour button bound to a getter/setter pair. A change repaints the samples at
    // once, but reaches FPreferences only when OK runs the save step.
    const auto colorButton = [this, page](const char *AName, TColor (TInnoPreferences::*AGet)() const,
                                          void (TInnoPreferences::*ASet)(TColor)) {
        auto *button = new TColorButton(page);
        button->setObjectName(QLatin1String(AName));
        button->OnChanged = [this] { ApplySampleColors(); };
        // Through a pointer: GCC's sanitizers miscompile member-pointer calls on a captured this.
        TInnoPreferences *prefs = &FPreferences;
        FBindings.push_back({[prefs, button, AGet] { button->SetColor((prefs->*AGet)()); },
                             [prefs, button, ASet] { (prefs->*ASet)(button->Color()); }});
        return button;
    };
    // Each link resets the two colour buttons of one editor; APascal picks which editor.
    const auto resetLink = [this, page](bool APascal) {
        auto *link = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(Tr("[设为默认]")), page);
        link->setObjectName(APascal ? QStringLiteral("lblPascalDefault") : QStringLiteral("lblInnoDefault"));
        connect(link, &QLabel::linkActivated, this, [this, APascal] { ResetColors(APascal); });
        return link;
    };

    auto *inno = new QGroupBox(Tr("Inno 脚本编辑器"), page);
    auto *innoForm = new QFormLayout(inno);
    clrInnoBackground = colorButton("clrInnoBackground", &TInnoPreferences::InnoColorBackground,
                                    &TInnoPreferences::SetInnoColorBackground);
    clrInnoActive = colorButton("clrInnoActive", &TInnoPreferences::InnoColorActive, &TInnoPreferences::SetInnoColorActive);
    innoForm->addRow(Tr("背景:"), clrInnoBackground);
    innoForm->addRow(Tr("活动行:"), clrInnoActive);
    innoForm->addRow(QString(), resetLink(false));
    cbTabPosition = new QComboBox(inno);
    cbTabPosition->setObjectName(QStringLiteral("cbTabPosition"));
    cbTabPosition->addItems({Tr("脚本下面"), Tr("脚本上面")});
    innoForm->addRow(Tr("Tab 位置:"), cbTabPosition);
    // Index 1 stores the tabs above the script; any other index stores them below.
    FBindings.push_back({[this] { cbTabPosition->setCurrentIndex(FPreferences.TabsAboveScript() ? 1 : 0); },
                         [this] { FPreferences.SetTabPosition(cbTabPosition->currentIndex() == 1 ? KTabAbove : KTabBelow); }});

    auto *pascal = new QGroupBox(Tr("Pascal 脚本编辑器"), page);
    auto *pascalForm = new QFormLayout(pascal);
    clrPascalBackground = colorButton("clrPascalBackground", &TInnoPreferences::PascalColorBackground,
                                      &TInnoPreferences::SetPascalColorBackground);
    clrPascalActive = colorButton("clrPascalActive", &TInnoPreferences::PascalColorActive,
                                  &TInnoPreferences::SetPascalColorActive);
    pascalForm->addRow(Tr("背景:"), clrPascalBackground);
    pascalForm->addRow(Tr("活动行:"), clrPascalActive);
    pascalForm->addRow(QString(), resetLink(true));

    auto *fontGroup = new QGroupBox(Tr("字体 && Tab"), page);
    auto *fontForm = new QFormLayout(fontGroup);
    // An editable list, so a stored font this machine lacks is kept as it is.
    cbFontName = new QComboBox(fontGroup);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->setEditable(true);
    cbFontName->addItems(QFontDatabase::families());
    fontForm->addRow(Tr("编辑器字体:"), cbFontName);
    // The edit text is set directly, so a stored font missing from the list still shows. An empty
    // entry on save keeps the stored font.
    FBindings.push_back({[this] { cbFontName->setEditText(FPreferences.FontName()); },
                         [this] {
                             const QString name = cbFontName->currentText().trimmed();
                             if (!name.isEmpty())
                                 FPreferences.SetFontName(name);
                         }});
    // Like colorButton, but for integer settings; the spin box clamps loaded values to AMin..AMax.
    const auto spin = [this, fontGroup](const char *AName, int AMin, int AMax, int (TInnoPreferences::*AGet)() const,
                                        void (TInnoPreferences::*ASet)(int)) {
        auto *box = new QSpinBox(fontGroup);
        box->setObjectName(QLatin1String(AName));
        box->setRange(AMin, AMax);
        // Through a pointer: GCC's sanitizers miscompile member-pointer calls on a captured this.
        TInnoPreferences *prefs = &FPreferences;
        FBindings.push_back({[prefs, box, AGet] { box->setValue((prefs->*AGet)()); },
                             [prefs, box, ASet] { (prefs->*ASet)(box->value()); }});
        return box;
    };
    seFontSize = spin("seFontSize", TInnoPreferences::MinFontSize, TInnoPreferences::MaxFontSize,
                      &TInnoPreferences::FontSize, &TInnoPreferences::SetFontSize);
    seTabIndent = spin("seTabIndent", TInnoPreferences::MinTabIndent, TInnoPreferences::MaxTabIndent,
                       &TInnoPreferences::TabIndent, &TInnoPreferences::SetTabIndent);
    fontForm->addRow(Tr("字体大小:"), seFontSize);
    fontForm->addRow(Tr("Tab 缩进:"), seTabIndent);
    chkTabsToSpaces = new QCheckBox(Tr("转换 Tab 为空格"), fontGroup);
    chkTabsToSpaces->setObjectName(QStringLiteral("chkTabsToSpaces"));
    fontForm->addRow(QString(), chkTabsToSpaces);
    FBindings.push_back({[this] { chkTabsToSpaces->setChecked(FPreferences.TabsToSpaces()); },
                         [this] { FPreferences.SetTabsToSpaces(chkTabsToSpaces->isChecked()); }});
    // Checking and completion while typing; both take effect at the next keystroke.
    const auto check = [&](const char *AName, const QString &ACaption, bool (TInnoPreferences::*AGet)() const,
                           void (TInnoPreferences::*ASet)(bool)) {
        // The outer lambda captures locals by reference and is called only during this function;
        // the stored load/save lambdas copy prefs and box instead.
        auto *box = new QCheckBox(ACaption, fontGroup);
        box->setObjectName(QLatin1String(AName));
        fontForm->addRow(QString(), box);
        // Through a pointer: GCC's sanitizers miscompile member-pointer calls on a captured this.
        TInnoPreferences *prefs = &FPreferences;
        FBindings.push_back({[prefs, box, AGet] { box->setChecked((prefs->*AGet)()); },
                             [prefs, box, ASet] { (prefs->*ASet)(box->isChecked()); }});
        return box;
    };
    chkLiveCheck = check("chkLiveCheck", Tr("在输入时检查脚本"), &TInnoPreferences::LiveCheck,
                         &TInnoPreferences::SetLiveCheck);
    chkAutoCompletion = check("chkAutoCompletion", Tr("输入时自动打开补全列表"), &TInnoPreferences::AutoCompletion,
                              &TInnoPreferences::SetAutoCompletion);

    auto *editors = new QHBoxLayout;
    editors->addWidget(inno);
    editors->addWidget(pascal);
    layout->addLayout(editors);
    layout->addWidget(fontGroup);
    layout->addStretch(1);
    return page;
}

// Builds one highlight page and its lexer. The Pascal call sets FPascalLexer and the other sets
// FInnoLexer, and both lexers must exist before ApplySchemes runs.
QWidget *TfrmPreferences::CreateHighlightPage(THighlightPage &APage, bool APascal)
{
    auto *page = new QWidget(this);
    const QString prefix = APascal ? QStringLiteral("Pascal") : QStringLiteral("Inno");
    APage.Elements = new QListWidget(page);
    APage.Elements->setObjectName(QStringLiteral("lst%1Elements").arg(prefix));
    APage.Elements->setFixedWidth(170);
    APage.Foreground = new TColorButton(page);
    APage.Foreground->setObjectName(QStringLiteral("clr%1Foreground").arg(prefix));
    APage.Bold = new QCheckBox(Tr("粗体"), page);
    APage.Italic = new QCheckBox(Tr("斜体"), page);
    APage.Underline = new QCheckBox(Tr("下划线"), page);
    APage.Bold->setObjectName(QStringLiteral("chk%1Bold").arg(prefix));
    APage.Italic->setObjectName(QStringLiteral("chk%1Italic").arg(prefix));
    APage.Underline->setObjectName(QStringLiteral("chk%1Underline").arg(prefix));
    APage.Sample = new QsciScintilla(page);
    APage.Sample->setObjectName(QStringLiteral("SynEdit%1Sample").arg(prefix));
    if (APascal) {
        FPascalLexer = new TPascalLexer(APage.Sample);
        APage.Sample->setLexer(FPascalLexer);
        APage.Sample->setText(QString::fromUtf8(KPascalSample));
    } else {
        FInnoLexer = new TInnoScriptLexer(APage.Sample);
        APage.Sample->setLexer(FInnoLexer);
        APage.Sample->setText(QString::fromUtf8(KInnoSample));
    }
    // Read-only, because the sample only previews colours; the caret line is shown so the
    // active-line colour can be seen.
    APage.Sample->setReadOnly(true);
    APage.Sample->setCaretLineVisible(true);
    // Margin 1 gets zero width, so the sample shows no such margin.
    APage.Sample->setMarginWidth(1, 0);

    // APage is FInnoPage or FPascalPage, members that live as long as the dialog, so the lambdas
    // keep a pointer to it.
    THighlightPage *p = &APage;
    connect(APage.Elements, &QListWidget::currentRowChanged, this, [this, p] { ShowElement(*p); });
    APage.Foreground->OnChanged = [this, p] { ElementControlsChanged(*p); };
    // Connected to clicked, not toggled, so the setChecked calls in ShowElement do not write back
    // into the scheme.
    for (QCheckBox *check : {APage.Bold, APage.Italic, APage.Underline})
        connect(check, &QCheckBox::clicked, this, [this, p] { ElementControlsChanged(*p); });

    auto *controls = new QFormLayout;
    controls->addRow(Tr("字体颜色:"), APage.Foreground);
    auto *styles = new QHBoxLayout;
    styles->addWidget(APage.Bold);
    styles->addWidget(APage.Italic);
    styles->addWidget(APage.Underline);
    styles->addStretch(1);
    controls->addRow(Tr("字形:"), styles);
    auto *right = new QVBoxLayout;
    right->addLayout(controls);
    right->addWidget(new QLabel(Tr("示例"), page));
    right->addWidget(APage.Sample, 1);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(APage.Elements);
    layout->addLayout(right, 1);
    return page;
}

QWidget *TfrmPreferences::CreateInternetPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(Tr("代理服务器详细信息"), page);
    auto *form = new QFormLayout(group);
    chkProxyBasicAuth = new QCheckBox(group);
    chkProxyBasicAuth->setObjectName(QStringLiteral("chkProxyBasicAuth"));
    form->addRow(Tr("基本身份验证:"), chkProxyBasicAuth);
    FBindings.push_back({[this] { chkProxyBasicAuth->setChecked(FPreferences.ProxyBasicAuth()); },
                         [this] { FPreferences.SetProxyBasicAuth(chkProxyBasicAuth->isChecked()); }});
    const auto text = [this, group, form](const char *ALabel, const char *AName, QString (TInnoPreferences::*AGet)() const,
                                          void (TInnoPreferences::*ASet)(const QString &)) {
        auto *edit = new QLineEdit(group);
        edit->setObjectName(QLatin1String(AName));
        form->addRow(Tr(ALabel), edit);
        // Through a pointer: GCC's sanitizers miscompile member-pointer calls on a captured this.
        TInnoPreferences *prefs = &FPreferences;
        FBindings.push_back({[prefs, edit, AGet] { edit->setText((prefs->*AGet)()); },
                             [prefs, edit, ASet] { (prefs->*ASet)(edit->text()); }});
        return edit;
    };
    edtProxyServer = text(QT_TRANSLATE_NOOP("TfrmPreferences", "服务器:"), "edtProxyServer",
                          &TInnoPreferences::ProxyServer, &TInnoPreferences::SetProxyServer);
    seProxyPort = new QSpinBox(group);
    seProxyPort->setObjectName(QStringLiteral("seProxyPort"));
    seProxyPort->setRange(0, TInnoPreferences::MaxProxyPort);
    form->addRow(Tr("端口:"), seProxyPort);
    FBindings.push_back({[this] { seProxyPort->setValue(FPreferences.ProxyPort()); },
                         [this] { FPreferences.SetProxyPort(seProxyPort->value()); }});
    edtProxyUsername = text(QT_TRANSLATE_NOOP("TfrmPreferences", "用户名:"), "edtProxyUsername",
                            &TInnoPreferences::ProxyUsername, &TInnoPreferences::SetProxyUsername);
    edtProxyPassword = new QLineEdit(group);
    edtProxyPassword->setObjectName(QStringLiteral("edtProxyPassword"));
    edtProxyPassword->setEchoMode(QLineEdit::Password);
    form->addRow(Tr("密码:"), edtProxyPassword);
    FBindings.push_back({[this] { edtProxyPassword->setText(FPreferences.ProxyPassword()); },
                         [this] {
                             // Setting an unchanged password would drop a stored one that could not be read.
                             if (edtProxyPassword->text() != FPreferences.ProxyPassword())
                                 FPreferences.SetProxyPassword(edtProxyPassword->text());
                         }});
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget *TfrmPreferences::CreateSignToolPage()
{
    auto *page = new QWidget(this);
    // Column 0 holds only an icon; columns 1 and 2 show the name and the command parsed from each
    // line.
    ListView1 = new QTreeWidget(page);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QString(), Tr("名称"), Tr("命令")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->header()->resizeSection(0, 28);
    ListView1->header()->resizeSection(1, 140);
    btnAddSignTool = new QPushButton(Tr("添加"), page);
    btnEditSignTool = new QPushButton(Tr("编辑"), page);
    btnDeleteSignTool = new QPushButton(Tr("删除"), page);
    btnAddSignTool->setObjectName(QStringLiteral("btnAddSignTool"));
    btnEditSignTool->setObjectName(QStringLiteral("btnEditSignTool"));
    btnDeleteSignTool->setObjectName(QStringLiteral("btnDeleteSignTool"));
    connect(btnAddSignTool, &QPushButton::clicked, this, [this] { AddSignToolClick(); });
    connect(btnEditSignTool, &QPushButton::clicked, this, [this] { EditSignToolClick(); });
    connect(btnDeleteSignTool, &QPushButton::clicked, this, [this] { DeleteSignToolClick(); });
    // A double click runs the same handler as the Edit button, with the same selection checks.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { EditSignToolClick(); });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateSignToolButtons(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAddSignTool);
    buttons->addWidget(btnEditSignTool);
    buttons->addWidget(btnDeleteSignTool);
    buttons->addStretch(1);
    lblSignToolsImported = new QLabel(Tr("粗体的签名工具来自导入的文件：按“确定”后才保存，按“取消”则放弃。"
                                         "在此之前不能添加、编辑或删除签名工具。"),
                                      page);
    lblSignToolsImported->setObjectName(QStringLiteral("lblSignToolsImported"));
    lblSignToolsImported->setWordWrap(true);
    // FillSignTools shows this note while imported tools wait for OK.
    lblSignToolsImported->setVisible(false);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(ListView1, 1);
    layout->addWidget(lblSignToolsImported);
    layout->addLayout(buttons);
    return page;
}

// ---------------------------------------------------------------------------
// Showing

void TfrmPreferences::LoadControls()
{
    // Bindings load first, so the colour buttons hold the stored colours when ApplySampleColors
    // reads them.
    for (const TBinding &binding : FBindings)
        binding.Load();
    ApplySchemes();
    ApplySampleColors();
    // Refilling the element lists resets each list to its first element.
    FillElements(FInnoPage);
    FillElements(FPascalPage);
    FillSignTools();
}

void TfrmPreferences::SaveControls()
{
    // Writes every control into FPreferences; OkClick calls this after any imported sign tools are
    // stored.
    for (const TBinding &binding : FBindings)
        binding.Save();
}

void TfrmPreferences::ApplySchemes()
{
    // The Inno lexer takes the Pascal scheme as well as its own; the Pascal lexer takes only its
    // own.
    FInnoLexer->SetScheme(FInnoScheme);
    FInnoLexer->SetPascalScheme(FPascalScheme);
    FPascalLexer->SetScheme(FPascalScheme);
}

void TfrmPreferences::ApplySampleColors()
{
    // The font comes from the stored preferences, not from the unsaved font controls. A family
    // this system lacks falls back to the fixed system font, at the stored size.
    QFont font(FPreferences.FontName());
    if (!QFontDatabase::families().contains(FPreferences.FontName(), Qt::CaseInsensitive))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(FPreferences.FontSize());
    const struct
    {
        QsciScintilla *Editor;
        TTextLexer *Lexer;
        TColorButton *Background;
        TColorButton *Active;
    } samples[] = {{FInnoPage.Sample, FInnoLexer, clrInnoBackground, clrInnoActive},
                   {FPascalPage.Sample, FPascalLexer, clrPascalBackground, clrPascalActive}};
    // Background and active-line colours come from the buttons, so colours picked but not yet
    // saved preview at once.
    for (const auto &s : samples) {
        const QColor background = TColorToQColor(s.Background->Color(), palette());
        s.Lexer->SetBaseFont(font);
        s.Lexer->SetBackground(background);
        s.Editor->setPaper(background);
        s.Editor->setCaretLineBackgroundColor(TColorToQColor(s.Active->Color(), palette()));
    }
}

void TfrmPreferences::FillElements(THighlightPage &APage)
{
    // Blocks row signals while refilling, so ShowElement runs once below instead of once for every
    // row added.
    const QSignalBlocker block(APage.Elements);
    APage.Elements->clear();
    for (const THighlightElement &element : APage.Scheme->Elements())
        APage.Elements->addItem(element.DisplayName);
    // On an empty scheme there is no row 0, and ShowElement then disables the controls.
    APage.Elements->setCurrentRow(0);
    ShowElement(APage);
}

THighlightElement *TfrmPreferences::CurrentElement(const THighlightPage &APage)
{
    const int row = APage.Elements->currentRow();
    // The pointer goes into the scheme's own element list, so writes through it edit the scheme
    // copy. A row of -1 or one past the end gives null.
    return row >= 0 && row < APage.Scheme->Elements().size() ? &APage.Scheme->Elements()[row] : nullptr;
}

void TfrmPreferences::ShowElement(THighlightPage &APage)
{
    const THighlightElement *element = CurrentElement(APage);
    for (QWidget *w : std::initializer_list<QWidget *>{APage.Foreground, APage.Bold, APage.Italic, APage.Underline})
        w->setEnabled(element != nullptr);
    if (!element)
        return;
    APage.Foreground->SetColor(QColorToTColor(element->Foreground));
    APage.Bold->setChecked(element->Bold);
    APage.Italic->setChecked(element->Italic);
    APage.Underline->setChecked(element->Underline);
}

void TfrmPreferences::ElementControlsChanged(THighlightPage &APage)
{
    THighlightElement *element = CurrentElement(APage);
    if (!element)
        return;
    // All four fields are copied from the controls each time, whichever control changed.
    element->Foreground = TColorToQColor(APage.Foreground->Color(), palette());
    element->Bold = APage.Bold->isChecked();
    element->Italic = APage.Italic->isChecked();
    element->Underline = APage.Underline->isChecked();
    // Reapplies both schemes, so the samples recolour at once.
    ApplySchemes();
}

void TfrmPreferences::ResetColors(bool APascal)
{
    // Only the two colour buttons are reset. They reach FPreferences on OK like any other pick,
    // and the highlight scheme is left as it is.
    if (!FPrompts.AskYesNo(this, Tr("是否重置为原始颜色值？")))
        return;
    (APascal ? clrPascalBackground : clrInnoBackground)->SetColor(clWindow);
    (APascal ? clrPascalActive : clrInnoActive)->SetColor(clDefaultActiveLine);
    ApplySampleColors();
}

// ---------------------------------------------------------------------------
// Sign tools

void TfrmPreferences::FillSignTools()
{
    ListView1->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    QFont imported = ListView1->font();
    imported.setBold(true);
    // Edit and delete later use a row's number as its index into FSignTools.
    for (const QString &line : SignToolList()) {
        auto *item = new QTreeWidgetItem(ListView1, {QString(), SignTools::SignToolName(line), SignTools::SignToolCommand(line)});
        item->setIcon(0, icon);
        // Lines the import adds or changes are shown bold in every column.
        if (FImportedSignToolChanges.contains(line)) {
            for (int column = 0; column < ListView1->columnCount(); ++column)
                item->setFont(column, imported);
        }
    }
    lblSignToolsImported->setVisible(!FImportedSignTools.isEmpty());
    UpdateSignToolButtons();
}

void TfrmPreferences::UpdateSignToolButtons()
{
    // While imported tools wait for OK, the buttons (which store at once) would
    // store them too, or drop them.
    const bool pending = !FImportedSignTools.isEmpty();
    // currentItem can stay set after the selection is cleared, so both conditions are checked.
    const bool selected = ListView1->currentItem() && ListView1->currentItem()->isSelected();
    btnAddSignTool->setEnabled(!pending);
    btnEditSignTool->setEnabled(selected && !pending);
    btnDeleteSignTool->setEnabled(selected && !pending);
}

void TfrmPreferences::ReportSignToolWriteFailure()
{
    // After a failed write the stored list is read back, so the view shows what is actually stored
    // rather than the attempted change.
    FPrompts.Error(this, Tr("签名工具没有保存：无法写入 Inno Setup 保存签名工具的设置。\r\n"
                            "请检查该设置（或其所在的文件夹）是否可写，然后再试一次。"));
    SignTools::ReadSignTools(FSignTools);
    FillSignTools();
}

void TfrmPreferences::AddSignToolClick()
{
    QString name, command;
    // EditSignTool returns 1 when the user confirms; any other result leaves the list as it was.
    if (EditSignTool(this, name, command) != 1)
        return;
    // NotAdded and Added both fall through to the refill; a duplicate name or a failed write
    // return before it.
    switch (SignTools::AddSignTool(FSignTools, name, command)) {
    case SignTools::AddResult::DuplicateName: FPrompts.Inform(this, SignTools::DuplicateNameMessage()); return;
    case SignTools::AddResult::WriteFailed: ReportSignToolWriteFailure(); return;
    case SignTools::AddResult::NotAdded:
    case SignTools::AddResult::Added: break;
    }
    FillSignTools();
}

void TfrmPreferences::EditSignToolClick()
{
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item || !item->isSelected())
        return;
    // The row number indexes FSignTools; value() gives an empty line for an index past its end.
    const int index = ListView1->indexOfTopLevelItem(item);
    QString name = SignTools::SignToolName(FSignTools.value(index));
    QString command = SignTools::SignToolCommand(FSignTools.value(index));
    if (EditSignTool(this, name, command) != 1)
        return;
    // ReplaceSignTool stores the change at once; false means the write failed.
    if (!SignTools::ReplaceSignTool(FSignTools, index, name, command)) {
        ReportSignToolWriteFailure();
        return;
    }
    FillSignTools();
}

void TfrmPreferences::DeleteSignToolClick()
{
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item || !item->isSelected())
        return;
    // Deletion is stored at once; on failure the stored list is read back and shown again.
    if (!SignTools::DeleteSignTool(FSignTools, ListView1->indexOfTopLevelItem(item))) {
        ReportSignToolWriteFailure();
        return;
    }
    FillSignTools();
}

// ---------------------------------------------------------------------------
// OK, export and import

void TfrmPreferences::OkClick()
{
    // Imported sign tools first: when they cannot be stored the dialog stays open
    // with them, so they can be stored again or given up with Cancel.
    if (!FImportedSignTools.isEmpty()) {
        if (!SignTools::WriteSignTools(FImportedSignTools)) {
            FPrompts.Error(this, Tr("签名工具没有保存：无法写入 Inno Setup 保存签名工具的设置。\r\n"
                                    "请检查该设置（或其所在的文件夹）是否可写，然后再按“确定”，或按“取消”放弃导入的签名工具。"));
            return;
        }
        // Read back so FSignTools matches what was written; then the pending state is cleared and
        // the bold rows disappear.
        SignTools::ReadSignTools(FSignTools);
        FImportedSignTools.clear();
        FImportedSignToolChanges.clear();
        FillSignTools();
    }
    // Controls are saved only after the sign tools, so a failed write of imported tools returns
    // before FPreferences is touched and keeps the dialog open.
    SaveControls();
    QStringList errors;
    QString error;
    if (!FInnoScheme.SaveToFile(EnvironmentPaths::HighlightInnoFile(), &error))
        errors << error;
    // Cleared so that an Inno message cannot be reported a second time as the Pascal one.
    error.clear();
    if (!FPascalScheme.SaveToFile(EnvironmentPaths::HighlightPasFile(), &error))
        errors << error;
    // Scheme write failures are reported, but the dialog is still accepted with the preferences
    // already saved.
    if (!errors.isEmpty())
        FPrompts.Error(this, Tr("语法高亮的颜色没有保存：%1").arg(errors.join(QStringLiteral("\r\n"))));
    accept();
}

bool TfrmPreferences::ExportPreferences(const QString &AFileName)
{
    // What is stored, not what the controls show before OK.
    IniDocument ini;
    bool passwordStored = true;
    // Exchange scope selects the settings that go into an exchange file. passwordStored turns
    // false when the proxy password was not written, and this is reported after the file is saved.
    FPreferences.SaveToIni(ini, &passwordStored, TInnoPreferences::TIniScope::Exchange);
    // FSignTools is the stored list, so imported tools still waiting for OK are not exported.
    ini.writeString(KSignToolSection, KSignToolKey, CommaText(FSignTools));
    FInnoScheme.SaveToIni(ini, KInnoHighlightPrefix);
    FPascalScheme.SaveToIni(ini, KPascalHighlightPrefix);
    QString error;
    if (!ini.saveToFile(AFileName, &error)) {
        FPrompts.Error(this, Tr("无法导出设置：%1").arg(error));
        return false;
    }
    if (!passwordStored)
        FPrompts.Error(this, Tr("设置已导出，但不含代理密码：%1").arg(FPreferences.LastError()));
    return true;
}

bool TfrmPreferences::ImportPreferences(const QString &AFileName)
{
    IniDocument ini;
    QString error;
    // A missing file is caught before loading, so the message says the file does not exist instead
    // of showing an empty error.
    if (!QFileInfo(AFileName).isFile() || !ini.loadFromFile(AFileName, &error)) {
        FPrompts.Error(this, Tr("无法导入设置文件“%1”：%2")
                                 .arg(QDir::toNativeSeparators(AFileName), error.isEmpty() ? Tr("文件不存在。") : error));
        return false;
    }
    // The update site and its key stay as they are: a file from elsewhere must not
    // choose what the update check trusts.
    FPreferences.LoadFromIni(ini, TInnoPreferences::TIniScope::Exchange);
    // LastError is read straight after LoadFromIni and shown once the controls are refreshed.
    const QString passwordNotice = FPreferences.LastError();
    FInnoScheme.LoadFromIni(ini, KInnoHighlightPrefix);
    FPascalScheme.LoadFromIni(ini, KPascalHighlightPrefix);
    // Imported tools join the stored ones (a tool of the same name takes the
    // imported command); nothing stored is dropped. A sign tool's command runs at
    // every build: what the import adds or changes is shown and stored on OK only.
    bool toolsImported = false;
    if (ini.hasKey(KSignToolSection, KSignToolKey)) {
        QStringList merged = SignToolList();
        // With stored A=x and B=y and an imported B=z and C=w, merged becomes A=x, B=z, C=w, and
        // the changes are B=z and C=w. A line without '=' or with a blank name is skipped.
        for (const QString &line : SetCommaText(ini.readString(KSignToolSection, KSignToolKey))) {
            const QString name = SignTools::SignToolName(line);
            if (name.trimmed().isEmpty() || !line.contains(u'='))
                continue;
            // The search runs in merged, so a name repeated in the file keeps its last command.
            const qsizetype index = SignTools::IndexOfSignTool(merged, name);
            if (index >= 0)
                merged[index] = line;
            else
                merged << line;
        }
        merged.sort(Qt::CaseInsensitive);
        QStringList changes;
        // A line counts as a change when it is not found exactly in FSignTools, so importing
        // identical tools again marks nothing.
        for (const QString &line : std::as_const(merged))
            if (!FSignTools.contains(line))
                changes << line;
        // Nothing that differs from the stored tools: nothing waits for OK.
        FImportedSignTools = changes.isEmpty() ? QStringList() : merged;
        FImportedSignToolChanges = changes;
        // A file without the sign tool key leaves any earlier pending import as it was.
        toolsImported = !changes.isEmpty();
    }
    // Refreshes every control, the scheme samples and the sign tool list from the values just
    // loaded.
    LoadControls();
    if (!passwordNotice.isEmpty())
        FPrompts.Inform(this, passwordNotice);
    if (toolsImported) {
        QStringList shown;
        for (const QString &line : std::as_const(FImportedSignToolChanges))
            shown << SignTools::SignToolName(line) + QStringLiteral(": ") + SignTools::SignToolCommand(line);
        FPrompts.Inform(this, Tr("导入的文件添加或更改了下列签名工具的命令。每次编译签名时都会运行这些命令，"
                                 "请确认它们可信：按“确定”保存，按“取消”放弃。")
                                  + QStringLiteral("\r\n\r\n") + shown.join(QStringLiteral("\r\n")));
    }
    return true;
}

void TfrmPreferences::ExportClick()
{
    QString file = FPrompts.SaveFile(this, Tr("Export Preferences"), Filter());
    if (file.isEmpty())
        return;
    // "prefs" becomes "prefs.ini"; "prefs.txt" is kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".ini");
    ExportPreferences(file);
}

void TfrmPreferences::ImportClick()
{
    const QString file = FPrompts.OpenFile(this, Tr("Import Preferences"), Filter());
    if (!file.isEmpty())
        ImportPreferences(file);
}

// ---------------------------------------------------------------------------
// Keys

bool TfrmPreferences::PageKey(QKeyEvent *AEvent)
{
    // With Ctrl, Alt or Shift held, the key is left to the focused widget.
    if (AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    if (AEvent->key() == Qt::Key_PageUp) {
        // Clamped at both ends: Page Up on the first page and Page Down on the last leave the page
        // unchanged.
        lstPages->setCurrentRow(qMax(0, lstPages->currentRow() - 1));
        return true;
    }
    if (AEvent->key() == Qt::Key_PageDown) {
        lstPages->setCurrentRow(qMin(lstPages->count() - 1, lstPages->currentRow() + 1));
        return true;
    }
    return false;
}

bool TfrmPreferences::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::ShortcutOverride || AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        const bool pageKey = key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
        if (AEvent->type() == QEvent::ShortcutOverride) {
            // Accepting the ShortcutOverride stops unmodified Page Up/Down from being taken as
            // shortcuts, so the KeyPress still arrives and becomes a page change below.
            if (pageKey && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
                key->accept();
                return true;
            }
        } else if (PageKey(key)) {
            return true;
        } else if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TfrmPreferences::keyPressEvent(QKeyEvent *AEvent)
{
    // Handles the page keys when the dialog itself has focus; child widgets are covered by the
    // event filter.
    if (!PageKey(AEvent))
        QDialog::keyPressEvent(AEvent);
}

int EditPreferences(TInnoPreferences &APreferences, const QString &ATab, const TPreferencesPrompts &APrompts,
                    QWidget *AParent)
{
    TfrmPreferences dialog(APreferences, APrompts, AParent);
    dialog.SelectPage(ATab);
    // Returns 1 for OK and 2 for any other close; the dialog works on the caller's preferences
    // object through its reference.
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}
