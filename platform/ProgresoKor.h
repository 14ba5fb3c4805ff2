#pragma once
// The suite's shared progress window: a caption, two lines of text and, when
// asked for, a Cancel button whose press the caller learns at its next update.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QDialog;
class QLabel;
class QPushButton;

class ProgresoKor {
  public:
    ProgresoKor() = default;
    ~ProgresoKor();
    ProgresoKor(const ProgresoKor&) = delete;
    ProgresoKor& operator=(const ProgresoKor&) = delete;

    // Opens (or opens anew) the window with `titulo`; `vigilaCancelar` shows the
    // Cancel button. A Cancel pressed in an earlier opening is forgotten.
    void AbreProgreso(const QString& titulo, bool vigilaCancelar);
    // Shows the two texts, lets pending events run (so a Cancel press is seen)
    // and sets `cancelado`: true once Cancel has been pressed in this opening.
    // Without the Cancel button, events run at most every kIntervaloEventosMs.
    void ActualizaProgreso(bool& cancelado, const QString& texto1, const QString& texto2 = {});
    void MuestraProgreso(bool visible);
    void CierraProgreso();

    // The open window, or null; for the windows that position it and for tests.
    QDialog* ventana() const { return ventana_; }
    QPushButton* botonCancelar() const { return cancelar_; }
    QString texto1() const;
    QString texto2() const;

    static constexpr int kIntervaloEventosMs = 40;

  private:
    QPointer<QDialog> ventana_;
    QPointer<QLabel> linea1_;
    QPointer<QLabel> linea2_;
    QPointer<QPushButton> cancelar_;
    bool cancelado_ = false;
    bool vigilaCancelar_ = false;
    QElapsedTimer ultimosEventos_;  // since events were last let through
};

// The program-wide instance.
ProgresoKor& progresoKor();
