#pragma once

#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

namespace orvane {

class DesignWindow;

/**
 * The files a drag from a file manager carries, in its order: empty unless every item is a
 * local path that is no folder.
 */
QStringList DroppedFiles(const QMimeData* data);

/**
 * Lets target take files dragged onto it: a drag of at most most files (0: any number) whose
 * source offers a copy is taken as a copy, so that the source never deletes what was dropped.
 * open gets the files once the drop has ended (a question asked inside the drop would hold the
 * file manager until answered).
 */
void AcceptFileDrops(QWidget& target, int most, std::function<void(const QStringList&)> open);

/** A file dropped on window: loaded there as Load Dungeon loads a chosen one, the question over
 * an unsaved dungeon and the events of the link file beside it included. */
void LoadDroppedFile(DesignWindow& window, const QString& path);

/** Files dropped on the main window: each opens in a new design window, until none is free
 * (which is told as File > New tells it). */
void OpenDroppedFiles(const QStringList& paths);

/** Every design window takes one file dropped on it. */
void RegisterDungeonDrops();

} // namespace orvane
