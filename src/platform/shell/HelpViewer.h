#pragma once
// The help window: the program's own HTML pages in a browser with Contents, Back and Forward.
// Links to other pages open in it; web and mail links go to the desktop.
#include <QMainWindow>
#include <QUrl>
#include <functional>

class QTextBrowser;
class QAction;

class THelpViewer : public QMainWindow {
    Q_OBJECT
public:
    // folder holds index.html (the contents) and the topic pages.
    explicit THelpViewer(const QString& folder, QWidget* parent = nullptr);

    // Shows a page of the folder ("index.html", "getting-started.html") and brings the window up.
    // A missing page is reported in the window itself.
    void ShowPage(const QString& page);
    QString CurrentPage() const;

    QTextBrowser* Browser = nullptr;
    QAction* ContentsAction = nullptr;
    QAction* BackAction = nullptr;
    QAction* ForwardAction = nullptr;
    // Links that leave the help pages; the desktop's handler unless a test sets another.
    std::function<void(const QUrl&)> OpenExternal;

private:
    QString FFolder;
};
