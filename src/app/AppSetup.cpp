/*
 * Answers the help and version options, strips a leading "--" from the script arguments, and sets
 * the application's name, its default zh_CN locale and Qt's Chinese translation. AnswerInfoOption
 * returns an exit status, or -1 to let main() go on with the same arguments. Prepare must follow
 * the creation of the application object, because it makes that object the owner of the translator
 * it installs.
 */
#include "AppSetup.h"

#include "AppVersion.h"
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

namespace AppSetup {

namespace {

QString tr(const char *AText)
{
    return QCoreApplication::translate("AppSetup", AText);
}

QString versionLine()
{
    return QStringLiteral("Sarvel ") + Platform::GetAppVersionText();
}

} // namespace

int AnswerInfoOption(const QStringList &AArguments, QTextStream &AOut)
{
    // Only a lone argument counts, so "--help x" answers -1 and is taken as a script command line.
    if (AArguments.size() != 1)
        return -1;
    const QString first = AArguments.first();
    if (first == QLatin1String("--version")) {
        AOut << versionLine() << '\n';
        return 0;
    }
    if (first != QLatin1String("--help") && first != QLatin1String("-h"))
        return -1;
    const QString settings = QDir::toNativeSeparators(Platform::userDataFolder());
    AOut << versionLine() << QStringLiteral(" - ") << tr("Inno Setup 脚本工作台") << "\n\n"
         << tr("用法: sarvel [--] [脚本 [/compile | /compiletest]]") << "\n\n"
         << tr("  脚本            打开这个 .iss 脚本") << '\n'
         << tr("  /compile        不显示主窗口，编译脚本，把日志写到标准输出后退出") << '\n'
         << tr("  /compiletest    编译脚本，成功后运行生成的安装程序，然后退出") << '\n'
         << tr("  --help, -h      显示本帮助") << '\n'
         << tr("  --version       显示版本") << '\n'
         << tr("  --              其后都是脚本名和开关，不是选项 (例如名为 -h 的脚本)") << "\n\n"
         << tr("编译的退出码: 0 成功; 1 编译错误、动作失败或中止; 2 无法开始 (没有编译器库或脚本)。") << '\n'
         << tr("设置文件夹: %1 (settings.ini、forms.ini 和高亮颜色文件)").arg(settings) << '\n';
    return 0;
}

QStringList ScriptArguments(const QStringList &AArguments)
{
    // value(0) is empty for an empty list, so that list comes back unchanged. Only the first "--"
    // goes, so "-- --" leaves a script named "--".
    if (AArguments.value(0) == QLatin1String("--"))
        return AArguments.mid(1);
    return AArguments;
}

bool Prepare()
{
    QCoreApplication::setApplicationName(QStringLiteral("Sarvel"));
    // No application display name: Qt would append it to every window title,
    // and the main window's caption is complete as it is.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The translator is parented to the application instance. When loading fails it is deleted
    // here instead, and the zh_CN default locale stays set.
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete qt;
        QTextStream(stderr) << tr("Qt 的中文翻译 (qtbase_zh_CN.qm) 不在 %1 中: 标准按钮和文件对话框将显示英文。"
                                  "请安装软件包 qt6-translations-l10n。")
                                   .arg(QDir::toNativeSeparators(folder))
                            << '\n';
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

} // namespace AppSetup
