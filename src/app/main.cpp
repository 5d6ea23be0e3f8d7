#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sarvel"));
    QLabel label(QObject::tr("Sarvel"));
    label.show();
    return app.exec();
}
