/*
 * Checks the shipped help guide twice over: as raw HTML scanned with regular expressions, and as
 * the document the viewer builds from it. The scan yields lists of pictures, links and anchor
 * names, which the tests hold against the data folder, against each other and against what the
 * viewer loads. Since the expected lists come from the guide itself, the scanner is first tested
 * on a fixed snippet. One further test puts FIFOs where a help file and a picture should be.
 */
#include "common/program_paths.h"
#include "help/help_viewer.h"
#include "test_files.h"
#include "watched_fifo.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

/** What a help file names: its pictures, its links and the places links can lead to. */
struct HelpFileParts
{
    QStringList pictures;
    QStringList links;
    // Bare anchor names such as "maps", whereas links keep their leading "#".
    QStringList places;
};

// Works in two passes: the first finds each opening tag, the second looks for the attribute inside
// that tag's text alone, so a neighbour's value is never picked up. Values come back in document
// order with duplicates kept. Tags without the attribute are skipped, and only double-quoted
// values are recognised.
QStringList attributes(const QString& html, const QString& tag, const QString& attribute)
{
    QStringList values;
    // The word boundary keeps a search for "a" from also matching "<abbr>".
    const QRegularExpression element(QStringLiteral("<%1\\b[^>]*>").arg(tag),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression value(QStringLiteral("\\b%1\\s*=\\s*\"([^\"]*)\"").arg(attribute),
                                   QRegularExpression::CaseInsensitiveOption);
    for (auto it = element.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = value.match(it.next().captured(0));
        if (m.hasMatch())
            values.append(m.captured(1));
    }
    return values;
}

HelpFileParts ReadHelpFile(const QString& html)
{
    HelpFileParts parts;
    parts.pictures = attributes(html, QStringLiteral("img"), QStringLiteral("src"));
    parts.links = attributes(html, QStringLiteral("a"), QStringLiteral("href"));
    parts.places = attributes(html, QStringLiteral("a"), QStringLiteral("name"));
    return parts;
}

QString shippedHelpFile()
{
    return ShippedDataDir() + QStringLiteral("/orvane.hlp");
}

/** The anchor names the viewer's document knows, so links to them scroll somewhere. */
QSet<QString> documentAnchors(const QTextDocument& document)
{
    QSet<QString> names;
    // Qt keeps anchor names in the character format of text fragments, so each fragment of each
    // block has to be visited.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            for (const QString& name : it.fragment().charFormat().anchorNames())
                names.insert(name);
        }
    }
    return names;
}

} // namespace

TEST(HelpFile, TheReaderFindsPicturesLinksAndPlaces)
{
    // The snippet mixes upper-case tags, an attribute that is not first, spaces around "=" and
    // anchors without href, which must count as places but not as links.
    const HelpFileParts parts = ReadHelpFile(QStringLiteral(
        "<h2><a name=\"maps\"></a>Maps</h2><p><IMG alt=\"x\" SRC=\"help/a.png\"> <a href=\"#maps\">"
        "back</a> <a class=\"c\" href=\"https://example.org/\">out</a><a name = \"end\"></a></p>"));
    EXPECT_EQ(parts.pictures, QStringList{"help/a.png"});
    EXPECT_EQ(parts.links, (QStringList{"#maps", "https://example.org/"}));
    EXPECT_EQ(parts.places, (QStringList{"maps", "end"}));
}

TEST(HelpFile, EveryPictureItNamesShipsBesideIt)
{
    const QString text = QString::fromUtf8(readAll(shippedHelpFile()));
    // Stops here because an unreadable file would give empty lists, and the loop below would pass
    // without checking anything.
    ASSERT_FALSE(text.isEmpty()) << shippedHelpFile().toStdString();
    const HelpFileParts parts = ReadHelpFile(text);
    ASSERT_FALSE(parts.pictures.isEmpty()) << "the guide shows the windows it explains";
    const QDir data(ShippedDataDir());
    for (const QString& picture : parts.pictures) {
        // Relative and inside the data folder, so the pictures go where the file goes.
        EXPECT_FALSE(QDir::isAbsolutePath(picture)) << picture.toStdString();
        EXPECT_FALSE(picture.contains(QLatin1String(".."))) << picture.toStdString();
        // QImage is null both for a missing file and for one it cannot decode, so this covers
        // both.
        EXPECT_FALSE(QImage(data.filePath(picture)).isNull())
            << picture.toStdString() << " is missing or no picture";
    }
}

TEST(HelpFile, EveryLinkLeadsToAPlaceInTheFile)
{
    const HelpFileParts parts = ReadHelpFile(QString::fromUtf8(readAll(shippedHelpFile())));
    ASSERT_FALSE(parts.links.isEmpty());
    const QSet<QString> places(parts.places.begin(), parts.places.end());
    // The set drops repeats: "maps" listed twice gives sizes 1 and 2, and the check fails.
    EXPECT_EQ(places.size(), parts.places.size()) << "a place name given twice";
    for (const QString& link : parts.links) {
        if (link.startsWith(QLatin1String("https://")) || link.startsWith(QLatin1String("http://")))
            continue;
        ASSERT_TRUE(link.startsWith(QLatin1Char('#'))) << link.toStdString();
        // "#maps" is looked up as "maps".
        EXPECT_TRUE(places.contains(link.mid(1))) << link.toStdString() << " leads nowhere";
    }
}

TEST(HelpViewer, AHelpFileOrPictureThatIsAFifoIsNeverWaitedOn)
{
    QTemporaryDir dir;
    WatchedFifo help(dir.filePath("help.hlp").toStdString());
    WatchedFifo picture(dir.filePath("shot.png").toStdString());
    // Without real FIFOs the checks at the end would prove nothing.
    ASSERT_TRUE(help.made() && picture.made());
    HelpViewer viewer;
    QString error;
    EXPECT_FALSE(viewer.openFile(dir.filePath("help.hlp"), &error));
    EXPECT_EQ(error, "The help file " + dir.filePath("help.hlp") + " cannot be read.");
    // A regular page beside the FIFO, so its relative src names the FIFO.
    writeAll(dir.filePath("page.hlp"),
             "<html><body><p>Text</p><img src=\"shot.png\"></body></html>");
    ASSERT_TRUE(viewer.openFile(dir.filePath("page.hlp"), &error)) << error.toStdString();
    EXPECT_TRUE(viewer.browser()->toPlainText().startsWith("Text"));
    EXPECT_FALSE(
        viewer.browser()->loadResource(QTextDocument::ImageResource, QUrl("shot.png")).isValid());
    // Checked last, to cover both openFile calls and the direct picture request.
    EXPECT_FALSE(help.opened());
    EXPECT_FALSE(picture.opened());
}

TEST(HelpViewer, ShowsTheShippedFileWithItsPicturesAndPlaces)
{
    HelpViewer viewer;
    QString error;
    ASSERT_TRUE(viewer.openFile(shippedHelpFile(), &error)) << error.toStdString();
    QTextBrowser* browser = viewer.browser();
    EXPECT_EQ(viewer.windowTitle(), "Velkor Help");

    const HelpFileParts parts = ReadHelpFile(QString::fromUtf8(readAll(shippedHelpFile())));
    for (const QString& picture : parts.pictures) {
        const QVariant data = browser->loadResource(QTextDocument::ImageResource, QUrl(picture));
        QImage image;
        // The resource may arrive as an image or as undecoded file bytes, so both forms are
        // accepted; an invalid result ends as a null image and fails.
        if (data.canConvert<QImage>())
            image = data.value<QImage>();
        if (image.isNull())
            image = QImage::fromData(data.toByteArray());
        EXPECT_FALSE(image.isNull()) << picture.toStdString() << " is not found by the viewer";
    }
    const QSet<QString> anchors = documentAnchors(*browser->document());
    for (const QString& place : parts.places)
        EXPECT_TRUE(anchors.contains(place)) << place.toStdString() << " is no place the viewer knows";

    // A link, then Back, Forward and Contents.
    const QUrl file = browser->source();
    browser->setSource(QUrl(QStringLiteral("#tables")));
    EXPECT_EQ(browser->source().fragment(), "tables");
    EXPECT_TRUE(browser->isBackwardAvailable());
    // Forward only becomes available after a step back, so the order of these calls matters.
    browser->backward();
    EXPECT_FALSE(browser->source().hasFragment());
    EXPECT_TRUE(browser->isForwardAvailable());
    browser->forward();
    EXPECT_EQ(browser->source().fragment(), "tables");
    browser->home();
    EXPECT_EQ(browser->source(), file);
}
