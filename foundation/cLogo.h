#pragma once
// The suite's gradient logo: a vertical colour gradient from the start colour at
// the bottom to the end colour at the top, with a caption that reads upwards from
// the bottom-left corner. A QLabel stands for the picture box: the drawing is set
// on it as its pixmap, which it keeps until the next drawing.

#include <QPointer>
#include <QString>

class QLabel;

class cLogo {
  public:
    // An OLE colour: red, green and blue in the three low bytes, or, with the high
    // bit set, the index of a system colour in the low byte.
    using OleColor = quint32;

    cLogo();

    QString Caption() const { return caption_; }
    void setCaption(const QString& texto) { caption_ = texto; }  // no redraw
    void setDrawingObject(QLabel* label) { dibujo_ = label; }

    // Setting a colour translates it to RGB at once (a system colour takes the
    // application palette's colour of the moment) and redraws when a label is set;
    // setting the current value again does nothing.
    OleColor StartColor() const { return inicio_.valor; }
    void setStartColor(OleColor color);
    OleColor EndColor() const { return fin_.valor; }
    void setEndColor(OleColor color);

    // Paints the label; without a label or with an empty one, nothing.
    void Draw();

  private:
    struct Color {
        OleColor valor = 0;
        int rojo = 0, verde = 0, azul = 0;
    };
    void asigna(Color& color, OleColor valor);

    QString caption_;
    QPointer<QLabel> dibujo_;
    Color inicio_, fin_;
};
