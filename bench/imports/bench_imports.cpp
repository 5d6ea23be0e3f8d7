// Drops a folder tree of 10,000 files (100 folders of 100) on the Files list of the
// main window and times it from the accepted options dialog until the entries are rows
// of the list (goal < 2 s). With a file name, the progress dialog is saved as a picture
// when it shows.
#include "InnoScript.h"
#include "BenchWindow.h"
#include "EntryListView.h"
#include "MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    SarvelBench::TBenchEnvironment env;
    QTemporaryDir &home = env.Home;
    QApplication app(argc, argv);
    const int files = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const QString shot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const int perFolder = 100;
    const QString root = home.filePath(QStringLiteral("Tree"));
    for (int i = 0; i < files; ++i) {
        const QString folder = root + QStringLiteral("/part%1/sub").arg(i / perFolder, 3, 10, QLatin1Char('0'));
        if (i % perFolder == 0)
            QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/file%1.dat").arg(i, 5, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly)) {
            std::printf("cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }

    TfrmMain window({});
    window.SetPrompts(std::make_unique<SarvelBench::TSilentPrompts>());
    window.resize(1100, 720);
    window.show();
    window.SelectPage(TPageId::Files);
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    bool saved = false;
    // Answers the folder options with their defaults and takes the progress picture.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *options = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (options && options->objectName() == QLatin1String("frmAddDirectory") && options->isVisible()) {
            options->accept();
            timer.start();
        }
        auto *progress = window.findChild<QProgressDialog *>(QStringLiteral("dlgImportProgress"));
        if (!shot.isEmpty() && !saved && progress && progress->isVisible())
            saved = progress->grab().save(shot);
    });
    poll.start();
    window.dropFilesDrop({root});
    QCoreApplication::processEvents();   // the posted work of the page refresh
    const double ms = timer.nsecsElapsed() / 1e6;
    const int rows = window.ListOfPage(TPageId::Files)->model()->rowCount();
    std::printf("drop of a tree of %d files: %d rows in %.1f ms (goal < 2000)\n", files, rows, ms);
    // The script editor takes the new lines when the script page is shown.
    timer.restart();
    window.SelectPage(TPageId::Script);
    QCoreApplication::processEvents();
    std::printf("then showing the script page with the %d new lines: %.1f ms\n",
                window.SelectedScript()->Script().Count(), timer.nsecsElapsed() / 1e6);
    if (!shot.isEmpty())
        std::printf("progress picture: %s\n", saved ? qPrintable(shot) : "not shown (the drop was quicker)");
    window.SelectedScript()->SetChanged(false);
    window.hide();
    return 0;
}
