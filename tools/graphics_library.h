#pragma once

#include "tools/item_catalogue.h"

#include <QImage>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace orvane {

class PreviewBox;

/**
 * The graphics library Form3 "Graphics Library": lists the catalogue's graphics, shows the chosen
 * one over light grey and, on "Use", makes it the stamp picture and selects STAMP. The item shown
 * and the black-and-white flag outlive the window (graphicsLibraryState()).
 */
class GraphicsLibrary : public QWidget
{
    Q_OBJECT
public:
    /** Runs the window's load: list filled from item.dat, the current item shown. */
    explicit GraphicsLibrary(QWidget* parent = nullptr);

    /** The preview Picture1 as drawn (light grey where the graphic is transparent). */
    const QImage& preview() const { return m_preview; }

public slots:
    /** Combo1 click. */
    void listClicked(int index);
    /** Command2 Next. */
    void next();
    /** Command3 Prev. */
    void prev();
    /** Command1 (Use and Close) and a click on the preview. */
    void use();
    /** Check3D1 click. */
    void blackAndWhiteClicked(bool ticked);

private:
    void load();
    /** Reads record n and shows it; nothing when n lies beyond the catalogue. */
    void showItem(int n);
    /** Shows the record just read as item n: its name, its tile and the preview. */
    void showRecord(int n);
    void clearPictures();
    ItemCatalogue catalogue() const;

    QComboBox* m_list = nullptr;
    QCheckBox* m_blackAndWhite = nullptr;
    PreviewBox* m_previewBox = nullptr;
    QLabel* m_name = nullptr;
    QImage m_preview;
    QImage m_image;  // the item's image, black where transparent
    QImage m_mask;   // its mask
    bool m_loading = false;
};

/** Shows the library (loading it when it is not open), as the ITEM button does. */
void ShowGraphicsLibrary();

/** Installs the tile provider and the "Form3" opener. */
void RegisterGraphicsLibrary();

} // namespace orvane
