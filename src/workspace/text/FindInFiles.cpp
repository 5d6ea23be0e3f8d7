/*
 * Searches lines already held in memory, not files on disk, and lists the hits in a panel. Search
 * builds one regular expression from the typed text and the options and runs it over every line of
 * every TSearchFile in order. The panel asks its file provider for the files at each run, keeps
 * the matches in FMatches and adds one tree row per match in the same order. A row index is
 * therefore also a match index when a row is activated.
 */
#include "FindInFiles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace FindInFiles {

QList<TFileMatch> Search(const QList<TSearchFile> &AFiles, const QString &AText, const TOptions &AOptions,
                         QString *AError)
{
    QList<TFileMatch> matches;
    if (AText.isEmpty())
        return matches;
    // Plain text is escaped so characters such as "." or "(" match themselves, and the same
    // expression then serves both modes.
    QString pattern = AOptions.RegularExpression ? AText : QRegularExpression::escape(AText);
    if (AOptions.WholeWords)
        pattern = QStringLiteral("\\b(?:%1)\\b").arg(pattern);
    QRegularExpression expression(pattern, AOptions.CaseSensitive ? QRegularExpression::NoPatternOption
                                                                  : QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        if (AError)
            *AError = QCoreApplication::translate("FindInFiles", "无效的正则表达式：%1").arg(expression.errorString());
        return matches;
    }
    for (const TSearchFile &file : AFiles) {
        for (int i = 0; i < file.Lines.size(); ++i) {
            const QString &line = file.Lines.at(i);
            // Plain text: a cheap test first, most lines do not match.
            if (!AOptions.RegularExpression && !AOptions.WholeWords
                && !line.contains(AText, AOptions.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive))
                continue;
            // globalMatch finds every non-overlapping occurrence, so a line with two hits gives
            // two matches.
            for (auto it = expression.globalMatch(line); it.hasNext();) {
                const auto m = it.next();
                // Skips empty matches, e.g. of "x*", which would otherwise list every position of
                // the line.
                if (m.capturedLength() == 0)
                    continue;
                // Column and length are QString indexes in UTF-16 units; Line1 is 1-based.
                matches.append({file.Path, file.Caption, i + 1, int(m.capturedStart()), int(m.capturedLength()), line});
            }
        }
    }
    return matches;
}

} // namespace FindInFiles

TFindInFilesPanel::TFindInFilesPanel(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("findInFilesPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("在文件中查找:"), this));
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("findInFilesText"));
    FEdit->setPlaceholderText(tr("在脚本及其包含文件中查找的文字"));
    bar->addWidget(FEdit, 1);
    FCase = new QCheckBox(tr("区分大小写"), this);
    FWords = new QCheckBox(tr("全字匹配"), this);
    FRegex = new QCheckBox(tr("正则表达式"), this);
    bar->addWidget(FCase);
    bar->addWidget(FWords);
    bar->addWidget(FRegex);
    auto *go = new QPushButton(tr("查找"), this);
    bar->addWidget(go);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    close->setToolTip(tr("关闭"));
    bar->addWidget(close);
    layout->addLayout(bar);
    FSummary = new QLabel(this);
    FSummary->setTextFormat(Qt::PlainText);   // holds the text searched for
    layout->addWidget(FSummary);
    FResults = new QTreeWidget(this);
    FResults->setObjectName(QStringLiteral("findInFilesResults"));
    FResults->setRootIsDecorated(false);
    FResults->setUniformRowHeights(true);
    FResults->setHeaderLabels({tr("文件"), tr("行"), tr("内容")});
    FResults->header()->setStretchLastSection(true);
    FResults->setColumnWidth(0, 140);
    FResults->setColumnWidth(1, 60);
    layout->addWidget(FResults, 1);
    // Return in the field and the button run the same search.
    connect(FEdit, &QLineEdit::returnPressed, this, &TFindInFilesPanel::Run);
    connect(go, &QPushButton::clicked, this, &TFindInFilesPanel::Run);
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    // Run fills the rows and FMatches in the same order, so a row's index selects its match; the
    // bounds check covers a row with no match behind it.
    auto activate = [this](QTreeWidgetItem *AItem) {
        const int row = FResults->indexOfTopLevelItem(AItem);
        if (row >= 0 && row < FMatches.size())
            emit matchActivated(FMatches.at(row));
    };
    connect(FResults, &QTreeWidget::itemActivated, this, activate);
    // Also connected to clicks, so a single click opens the place.
    connect(FResults, &QTreeWidget::itemClicked, this, activate);
}

void TFindInFilesPanel::Start(const QString &AText)
{
    // An empty text keeps whatever the field held from the last search.
    if (!AText.isEmpty())
        FEdit->setText(AText);
    show();
    FEdit->selectAll();
    // After what is already posted: showing the script page hands the focus to
    // its editor once the current event is done, and the typed search text
    // must not go into the script.
    QMetaObject::invokeMethod(
        FEdit,
        [edit = FEdit] {
            if (edit->isVisible())
                edit->setFocus(Qt::ShortcutFocusReason);
        },
        Qt::QueuedConnection);
}

// An invalid expression leaves FMatches empty and shows the error instead of a count. Without a
// file provider the search runs over no files.
void TFindInFilesPanel::Run()
{
    FindInFiles::TOptions options;
    options.CaseSensitive = FCase->isChecked();
    options.WholeWords = FWords->isChecked();
    options.RegularExpression = FRegex->isChecked();
    const QList<TSearchFile> files = FFiles ? FFiles() : QList<TSearchFile>();
    QString error;
    FMatches = FindInFiles::Search(files, FEdit->text(), options, &error);
    FResults->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(FMatches.size());
    for (const TFileMatch &m : std::as_const(FMatches))
        items.append(new QTreeWidgetItem({m.Caption, QString::number(m.Line1), m.LineText.trimmed()}));
    FResults->addTopLevelItems(items);
    if (!error.isEmpty())
        FSummary->setText(error);
    else if (FMatches.isEmpty())
        FSummary->setText(tr("在 %n 个文件中没有找到“%1”。", nullptr, int(files.size())).arg(FEdit->text()));
    else
        FSummary->setText(tr("在 %n 个文件中找到 %1 处。", nullptr, int(files.size())).arg(FMatches.size()));
}
