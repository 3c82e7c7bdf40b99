// A reference for the start-up benchmark: a plain Qt 6 window with what the program's first paint
// shows (nine menus, two tool bars of theme icons, a tree, a text editor, a status bar) and none of
// the program's code. It shows how much of the program's start any such window costs.
#include "../FirstPaint.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
    QIcon::setThemeName(QStringLiteral("breeze"));
    QMainWindow window;
    for (const char* title : {"&File", "&Tree", "&Note", "&View", "&Format", "Bookmark", "&Search", "&Tools", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 8; ++i)
            menu->addAction(QStringLiteral("Item %1").arg(i));
    }
    static const char* const icons[] = {
        "document-new", "document-open", "document-save", "edit-cut", "edit-copy", "edit-paste", "edit-undo",
        "edit-redo", "edit-find", "go-up", "go-down", "go-previous", "go-next", "list-add", "list-remove",
        "edit-delete", "format-text-bold", "format-text-italic", "format-text-underline",
        "format-text-strikethrough", "format-justify-left", "format-justify-center", "format-justify-right",
        "format-indent-more", "format-indent-less", "document-print", "help-contents", "view-refresh",
        "bookmark-new", "edit-select-all", "zoom-in", "zoom-out", "object-locked", "draw-text", "insert-link",
        "insert-image", "insert-table", "preferences-system", "application-exit", "document-properties"};
    QToolBar* first = window.addToolBar(QStringLiteral("First"));
    QToolBar* second = window.addToolBar(QStringLiteral("Second"));
    window.insertToolBarBreak(second);
    int i = 0;
    for (const char* name : icons)
        ((i++ % 2) ? first : second)->addAction(QIcon::fromTheme(QString::fromLatin1(name)), QString::fromLatin1(name));
    auto* split = new QSplitter;
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    new QTreeWidgetItem(tree, QStringList(QStringLiteral("Untitled")));
    split->addWidget(tree);
    auto* editor = new QTextEdit;
    editor->setPlainText(QStringLiteral("text"));
    split->addWidget(editor);
    window.setCentralWidget(split);
    for (int j = 0; j < 4; ++j)
        window.statusBar()->addWidget(new QLabel(QStringLiteral("Ready")));
    window.resize(780, 560);
    TFirstPaintReporter reporter(argc > 1 ? std::atoi(argv[1]) : 0);
    window.installEventFilter(&reporter);
    window.show();
    return app.exec();
}
