#pragma once
// The suite's shared progress window: a caption, two lines of text and, when
// asked for, a Cancel button whose press the caller learns at its next update.

#include <QDialog>  // ventana() converts its guarded pointer
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;

class ProgresoKor {
  public:
    ProgresoKor() = default;
    ~ProgresoKor();
    ProgresoKor(const ProgresoKor&) = delete;
    ProgresoKor& operator=(const ProgresoKor&) = delete;

    // Opens (or opens anew) the window with `titulo`; `vigilaCancelar` shows the
    // Cancel button. A Cancel pressed in an earlier opening is forgotten. A retained
    // window opened without Cancel lets events run as an update does, at most every
    // kIntervaloEventosMs.
    void AbreProgreso(const QString& titulo, bool vigilaCancelar);
    // Shows the two texts, lets pending events run (so a Cancel press is seen)
    // and sets `cancelado`: true once Cancel has been pressed in this opening.
    // Without the Cancel button, events run at most every kIntervaloEventosMs; the
    // window shows the texts at most as often (texto1 and texto2 tell the latest).
    void ActualizaProgreso(bool& cancelado, const QString& texto1, const QString& texto2 = {});
    void MuestraProgreso(bool visible);
    void CierraProgreso();

    // The open window, or null; for the windows that position it and for tests.
    QDialog* ventana() const { return ventana_; }
    QPushButton* botonCancelar() const { return cancelar_; }
    QString texto1() const;
    QString texto2() const;

    static constexpr int kIntervaloEventosMs = 40;

    // While one is alive, a closed window is only hidden and the next opening shows it
    // again, reset as a new one, instead of building another: for runs that open and
    // close the window many times. The window kept closed is deleted when the last
    // retention ends.
    class Retencion {
      public:
        explicit Retencion(ProgresoKor& progreso);
        ~Retencion();
        Retencion(const Retencion&) = delete;
        Retencion& operator=(const Retencion&) = delete;

      private:
        ProgresoKor& progreso_;
    };

  private:
    void construye();
    void borraGuardada();
    void muestraTextos();

    QPointer<QDialog> ventana_;
    QPointer<QLabel> linea1_;
    QPointer<QLabel> linea2_;
    QPointer<QPushButton> cancelar_;
    bool cancelado_ = false;
    bool vigilaCancelar_ = false;
    QElapsedTimer ultimosEventos_;  // since events were last let through
    QString texto1_, texto2_;       // the latest update's texts
    QElapsedTimer ultimosTextos_;   // since the window last took them
    int retenciones_ = 0;
    // The closed window kept hidden by a retention, with its parts.
    struct Partes {
        QPointer<QDialog> ventana;
        QPointer<QLabel> linea1;
        QPointer<QLabel> linea2;
        QPointer<QPushButton> cancelar;
    } guardada_;
};

// The program-wide instance.
ProgresoKor& progresoKor();
