// The Tallowin editor: settings, splash, the application style and the main
// window, then the event loop; the settings are saved once more at the end.
// A project file given on the command line is opened once the window shows.

#include "ai/gui/QtTileTextPainter.h"
#include "project/AppPaths.h"
#include "project/AppSettings.h"
#include "shell/MainForm.h"
#include "shell/SplashForm.h"
#include "shell/ThemeManager.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The "Vapor" style is used when the toolkit has it; otherwise Fusion, the
// toolkit's own application-wide style that honours the theme's colours.
void ApplyApplicationStyle()
{
    const QStringList styles = QStyleFactory::keys();
    for (const QString& name : { QStringLiteral("Vapor"), QStringLiteral("Fusion") })
        if (styles.contains(name, Qt::CaseInsensitive)) {
            QApplication::setStyle(QStyleFactory::create(name));
            return;
        }
}

// Set by the build (the screenshot in the program's metadata) and by the
// install test: once the window shows, save a picture of it there and quit.
const char* const PictureVariable = "TALLOWIN_SCREENSHOT";

int SaveWindowPicture(QWidget& window, const QString& file)
{
    if (window.grab().save(file))
        return 0;
    std::fprintf(stderr, "Tallowin: cannot save the window picture to %s\n", qPrintable(file));
    return 1;
}

}

int main(int argc, char* argv[])
{
    TThemeManager::ApplyTheme(tsAmber);
    std::srand(unsigned(std::time(nullptr)));

    QApplication app(argc, argv);
    // Named before the settings are looked for: an installed program keeps
    // them in a per-user folder named after it.
    QApplication::setApplicationName(QStringLiteral("Tallowin"));
    QGuiApplication::setDesktopFileName(AppPaths::AppId());
    // Installed, the icon theme has the program's icon; from a build, none.
    QApplication::setWindowIcon(QIcon::fromTheme(AppPaths::AppId()));
    // Placeholder and failure tiles of the image generator carry text.
    InstallQtTileTextPainter();
    if (TAppSettings::Instance().ShowSplash())
        TSplashForm::ShowSplash();
    ApplyApplicationStyle();

    int rc = 0;
    {
        TMainForm window;
        window.show();
        const QStringList files = QApplication::arguments().mid(1);
        const QString picture = qEnvironmentVariable(PictureVariable);
        if (picture.isEmpty()) {
            QTimer::singleShot(0, &window, [&window, files] {
                window.OfferStartupRecovery();
                window.OpenStartupFiles(files);
            });
        } else {
            QTimer::singleShot(0, &window, [&window, files, picture] {
                window.OpenStartupFiles(files);
                QApplication::exit(SaveWindowPicture(window, picture));
            });
        }
        rc = app.exec();
    }
    TAppSettings::Shutdown();
    return rc;
}
