#pragma once

#include <QMainWindow>

class QTextBrowser;

namespace orvane {

/** A small HTML help viewer: one document with its links, back, forward and contents. */
class HelpViewer : public QMainWindow
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    /** Shows the HTML file; false with error set when it cannot be read. */
    bool openFile(const QString& path, QString* error);

    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

} // namespace orvane
