#pragma once
// Status bar whose panels are addressed by key ("MENSAJE", "SERVER", ...). A key
// the bar does not have is simply not shown: writing to it does nothing and
// reading it gives the empty text.

#include <QStatusBar>
#include <QString>
#include <vector>

class QLabel;

class BarraEstado : public QStatusBar {
    Q_OBJECT
  public:
    explicit BarraEstado(QWidget* parent = nullptr);

    // Adds a panel after the existing ones; a stretching panel takes the spare
    // width. Keys are found without regard to letter case; adding a key twice
    // returns the panel already there.
    QLabel* AgregaPanel(const QString& clave, bool estirar = false, const QString& texto = {});

    bool TienePanel(const QString& clave) const;
    QLabel* Panel(const QString& clave) const;  // null when missing
    QString TextoPanel(const QString& clave) const;
    void setTextoPanel(const QString& clave, const QString& texto);

  private:
    std::vector<std::pair<QString, QLabel*>> paneles_;
};
