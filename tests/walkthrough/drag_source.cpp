// A file manager's part in the walkthrough: a window that drags the files named on its command
// line, as a file manager does (copy or move offered, a move proposed), and prints the action
// the drop target answered ("copy", "move", "link" or "none") once the drag has ended.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource : public QLabel
{
public:
    explicit DragSource(const QStringList& files) : m_files(files)
    {
        setWindowTitle(QStringLiteral("Drag Source"));
        setText(files.join(QLatin1Char('\n')));
        setAlignment(Qt::AlignCenter);
        setMinimumSize(240, 120);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& f : m_files)
            urls << QUrl::fromLocalFile(f);
        data->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        const char* name = done == Qt::CopyAction   ? "copy"
                           : done == Qt::MoveAction ? "move"
                           : done == Qt::LinkAction ? "link"
                                                    : "none";
        std::printf("%s\n", name);
        std::fflush(stdout);
    }

private:
    const QStringList m_files;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    DragSource source(QApplication::arguments().mid(1));
    source.move(1100, 40);
    source.show();
    return QApplication::exec();
}
