// tarrowin: opens a search hit. A PDF is shown in the document view, at the first page that
// holds the phrase (the second argument) with every place of it marked; any other file goes
// to the desktop's default program.
#include "core/HitWindow.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Checked before any window system is needed.
    if (argc < 2 || argc > 3) {
        QTextStream(stderr) << "Usage: tarrowin FILE [PHRASE]\n";
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarrowin"));
    QApplication::setDesktopFileName(QStringLiteral("varnolet"));
    const QStringList arguments = QApplication::arguments().mid(1);
    rv::app::HitWindow window;
    if (!window.openHit(arguments.at(0), arguments.value(1)))
        return window.openedOutside() ? 0 : 1;
    window.show();
    return app.exec();
}
