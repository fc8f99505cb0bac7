#include "help/help_viewer.h"

#include "common/outside_file.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace orvane {

namespace {

/** Far more than the help file or any of its pictures holds. */
constexpr qint64 kMaxHelpResourceBytes = 32 * 1024 * 1024;

/** A browser that reads the help file and its pictures as regular files of a bounded size. */
class HelpBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        const QUrl url = source().resolved(name);
        if (!url.isLocalFile())
            return QTextBrowser::loadResource(type, name);
        QByteArray bytes;
        if (ReadBoundedFile(url.toLocalFile(), kMaxHelpResourceBytes, &bytes) != FileRead::Ok)
            return {};
        return bytes;
    }
};

} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QMainWindow(parent), m_browser(new HelpBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Velkor Help"));
    m_browser->setOpenExternalLinks(true);
    setCentralWidget(m_browser);

    QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
    bar->setMovable(false);
    QAction* back = bar->addAction(QStringLiteral("Back"), m_browser, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    QAction* forward = bar->addAction(QStringLiteral("Forward"), m_browser, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    bar->addAction(QStringLiteral("Contents"), m_browser, &QTextBrowser::home);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Velkor Help") : title);
    });
    // Wide enough for the pictures of whole windows.
    resize(860, 700);
}

bool HelpViewer::openFile(const QString& path, QString* error)
{
    QFile file;
    if (OpenRegularFile(path, &file) != FileRead::Ok || file.size() > kMaxHelpResourceBytes) {
        *error = QStringLiteral("The help file %1 cannot be read.").arg(path);
        return false;
    }
    file.close();
    // The file is HTML whatever its extension, so name the type rather than guess it.
    m_browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()),
                         QTextDocument::HtmlResource);
    return true;
}

} // namespace orvane
