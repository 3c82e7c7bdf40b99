/*
 * Shows HTML pages from one folder in a text browser with a small toolbar. The browser follows no
 * link itself: a click reaches one handler, which sends http, https and mailto links out, passes
 * pages lying directly in the folder to ShowPage, and ignores the rest. Contents uses ShowPage
 * too, while Back and Forward drive the browser's own history.
 */
#include "platform/shell/HelpViewer.h"

#include "platform/shell/LinkOpener.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTextBrowser>
#include <QToolBar>

THelpViewer::THelpViewer(const QString& folder, QWidget* parent) : QMainWindow(parent), FFolder(folder)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Mirtanel 2000 Help"));
    // Closing only hides the window, so the object and its page history survive and ShowPage can
    // bring it up again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A window of its own beside the main window, not a child drawn inside it.
    setWindowFlag(Qt::Window);
    resize(640, 560);

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("HelpBrowser"));
    // With this off the browser just emits anchorClicked; otherwise it would load a target before
    // the handler below had checked it.
    Browser->setOpenLinks(false);
    Browser->setSearchPaths({folder});
    setCentralWidget(Browser);

    auto* bar = addToolBar(QStringLiteral("Help"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    ContentsAction = bar->addAction(QIcon::fromTheme(QStringLiteral("go-home")), QStringLiteral("Contents"));
    BackAction = bar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("Back"));
    ForwardAction = bar->addAction(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral("Forward"));
    BackAction->setShortcut(QKeySequence::Back);
    ForwardAction->setShortcut(QKeySequence::Forward);
    // The history starts empty; the two availability signals connected below switch these actions
    // from then on.
    BackAction->setEnabled(false);
    ForwardAction->setEnabled(false);
    connect(ContentsAction, &QAction::triggered, this, [this] { ShowPage(QStringLiteral("index.html")); });
    connect(BackAction, &QAction::triggered, Browser, &QTextBrowser::backward);
    connect(ForwardAction, &QAction::triggered, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, BackAction, &QAction::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardAction, &QAction::setEnabled);
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
            // Tested at click time, so OpenExternal may be set after construction.
            if (OpenExternal)
                OpenExternal(url);
            else
                OpenLinkSafely(url.toString(), windowTitle());
            return;
        }
        // Only the pages of the help folder open here.
        const QUrl target = Browser->source().resolved(url);
        // With the folder /help, "topic.html#a" resolves to /help/topic.html and is shown, while
        // "sub/x.html" has the parent /help/sub and is ignored.
        if (target.isLocalFile() && QFileInfo(target.toLocalFile()).absolutePath() == QDir(FFolder).absolutePath())
            ShowPage(QFileInfo(target.toLocalFile()).fileName() +
                     (target.hasFragment() ? QLatin1Char('#') + target.fragment() : QString()));
    });
}

void THelpViewer::ShowPage(const QString& page)
{
    const QString file = page.section(QLatin1Char('#'), 0, 0);
    const QString path = QDir(FFolder).absoluteFilePath(file);
    if (!QFileInfo(path).isFile()) {
        Browser->setHtml(QStringLiteral("<h2>Help page not found</h2><p>The help page <b>%1</b> cannot be found in "
                                        "<tt>%2</tt>. The program's help files may not be installed.</p>")
                             .arg(file.toHtmlEscaped(), QDir::toNativeSeparators(FFolder).toHtmlEscaped()));
    } else {
        QUrl url = QUrl::fromLocalFile(path);
        // The fragment is set separately because fromLocalFile would take "#" as part of the file
        // name.
        if (page.contains(QLatin1Char('#')))
            url.setFragment(page.section(QLatin1Char('#'), 1));
        Browser->setSource(url);
    }
    // show() alone would leave a minimized window minimized; clearing just this bit keeps a
    // maximized state.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QString THelpViewer::CurrentPage() const { return QFileInfo(Browser->source().toLocalFile()).fileName(); }
