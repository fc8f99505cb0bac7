#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;
#include <QMovie>
class QPlainTextEdit;
class QPushButton;

namespace orvane {

/** "Error Reading File" */
extern const QString kErrorReadingFile;

/**
 * The picture viewer "Form27": opens maximized, no window menu, minimise or maximise box; the
 * picture at its top left, or the GIF box GifBox1 playing an animated picture, and the button
 * "OK" at its bottom left. "OK" and a click on the window close it. One window for the program.
 */
class BitmapViewer : public QWidget
{
    Q_OBJECT
public:
    explicit BitmapViewer(QWidget* parent = nullptr);

    /** Shows picture under caption. */
    void showPicture(const QImage& picture, const QString& caption);
    /** Shows the GIF file at path, animated, under "Display GIF"; false when it can't be read. */
    bool showGif(const QString& path);

    const QImage& picture() const { return m_picture; }
    QMovie* movie() const { return m_movie; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void stopMovie();

    QImage m_picture;
    QLabel* m_gifBox;
    QPushButton* m_ok;
    QPointer<QMovie> m_movie;
};

/** The animated picture in the regular file at path, at its first frame, owned by parent;
 * nullptr when it cannot be read as one. */
QMovie* OpenMovieFile(const QString& path, QObject* parent);

/** The viewer, made when first needed. */
BitmapViewer* ShowBitmapViewer();
/** The open viewer, or nullptr. */
BitmapViewer* openBitmapViewer();

/** Opens the viewer with the picture file at path under caption; "Error Reading File" and
 * false when it is no picture. */
bool ShowBitmapFile(const QString& path, const QString& caption = QStringLiteral("Bitmap"));
/** Opens the viewer with the GIF file at path; "Error Reading File" and false when unreadable. */
bool ShowGifFile(const QString& path);

/**
 * The text viewer "Form30", a child window of the main window without a minimise box: the
 * text box Text1 with a vertical scroll bar and the button "Quit" under it. On a resize the
 * text box is 100 twips narrower and 800 twips lower than the window, and the button's top is
 * the text box's height. It closes in the normal window state. One window for the program.
 */
class TextViewer : public QWidget
{
    Q_OBJECT
public:
    explicit TextViewer(QWidget* parent = nullptr);

    /** Puts text (lines ending in a carriage return and line feed) into the box. */
    void setText(const QString& text);
    QString text() const;

    /** Applies the resize rule to the window's present size. */
    void fitToWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* frame() const;

    QPlainTextEdit* m_text;
    QPushButton* m_quit;
};

/** Opens the text viewer (in the main window's area when there is one) with text and caption. */
TextViewer* ShowTextViewer(const QString& text, const QString& caption);
/** The open text viewer, or nullptr. */
TextViewer* openTextViewer();

/**
 * The text of the file at path for the viewer: its lines, each followed by a carriage return
 * and line feed, read line by line with the window events handled between lines; "FILE NOT
 * FOUND" when there is no such file. False (nothing read) when it exists and can't be read.
 */
bool ReadTextForViewer(const QString& path, QString* text);

/** Shows the text file at path in the text viewer with its path as the caption, as a text
 * link does; a file that exists but can't be read is told with "Error Reading File". */
void ShowTextFileInViewer(const QString& path);

} // namespace orvane
