/*
 * A repeating timer turns the visible widgets into lines of JSON and replaces the report file with
 * them. Each snapshot walks the top-level widgets and their descendants, and describe() adds one
 * line for a widget plus one for each shown action of a menu or menu bar. Nothing is kept between
 * snapshots, so a failed write is simply followed by the next attempt.
 */
#include "app/widget_report.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

namespace orvane {

namespace {

// At 150 ms there are between six and seven snapshots a second.
constexpr int kIntervalMs = 150;

// The first matching type decides, and a widget of no listed type gives an empty text. Casting to
// base classes covers their subclasses too, so QAbstractButton handles push buttons and check
// boxes alike.
QString textOf(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<const QMessageBox*>(w))
        return m->text();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* list = qobject_cast<const QListWidget*>(w)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items.join(QLatin1Char('\n'));
    }
    return {};
}

// Widgets and actions both pass through here, so their lines share the same keys; describe() adds
// "top" for widgets only.
QJsonObject entry(const QString& name, const QString& kind, const QString& window, QRect global,
                  bool enabled, const QString& text)
{
    return {{"name", name},   {"class", kind},        {"window", window},
            {"x", global.x()}, {"y", global.y()},      {"w", global.width()},
            {"h", global.height()}, {"enabled", enabled}, {"text", text}};
}

/** The window a user sees the widget in: its sub-window inside the main window, or its own. */
const QWidget* ownWindow(const QWidget* w)
{
    // The walk starts at the widget itself and stops at the nearest match: a button in a design
    // window reports its sub-window's title, not the main window's.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p->isWindow() || qobject_cast<const QMdiSubWindow*>(p))
            return p;
    }
    return w;
}

void describe(QByteArray& out, const QWidget* w)
{
    const QWidget* window = ownWindow(w);
    // Screen coordinates, so that a driver can click there without knowing the parents.
    const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
    QJsonObject e = entry(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                          window->windowTitle(), global, w->isEnabled(), textOf(w));
    e.insert(QStringLiteral("top"), w->isWindow());
    out += QJsonDocument(e).toJson(QJsonDocument::Compact);
    out += '\n';
    // Menu items and menu-bar titles are actions, not widgets: their places come from the menu.
    auto items = [&](const QWidget* owner, auto geometry) {
        for (QAction* a : owner->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QRect r = geometry(a);
            // An action without a place in the menu has an empty rectangle and could not be
            // clicked, so it is left out.
            if (r.isEmpty())
                continue;
            out += QJsonDocument(entry(a->objectName(), QStringLiteral("QAction"),
                                       owner->objectName(),
                                       QRect(owner->mapToGlobal(r.topLeft()), r.size()),
                                       a->isEnabled(), a->text()))
                       .toJson(QJsonDocument::Compact);
            out += '\n';
        }
    };
    if (auto* menu = qobject_cast<const QMenu*>(w))
        items(menu, [menu](QAction* a) { return menu->actionGeometry(a); });
    if (auto* bar = qobject_cast<const QMenuBar*>(w))
        items(bar, [bar](QAction* a) { return bar->actionGeometry(a); });
}

void writeSnapshot(const QString& path)
{
    QByteArray out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        describe(out, top);
        // The search is recursive and also finds dialogs parented to this window. These are
        // top-level widgets themselves, so the isWindow() test below keeps them from being listed
        // twice. Unnamed widgets are left out, except menu bars and sub-windows.
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (w->isVisible() && !w->isWindow() && (!w->objectName().isEmpty() || qobject_cast<QMenuBar*>(w) ||
                                                   qobject_cast<QMdiSubWindow*>(w)))
                describe(out, w);
        }
    }
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a reader never
    // meets a half-written report.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(out);
        file.commit();
    }
}

} // namespace

void StartWidgetReportFromEnvironment()
{
    const QString path = qEnvironmentVariable("ORVANE_WIDGET_REPORT");
    if (path.isEmpty())
        return;
    // Owned by the application object, which must therefore exist before this function is called.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [path] { writeSnapshot(path); });
    timer->start(kIntervalMs);
}

} // namespace orvane
