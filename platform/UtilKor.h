#pragma once
// The suite's toolbar control: a row of command buttons, each known by its key
// text. A press, or a key passed through ProcesaTecla, raises ButtonClick with
// the key of an enabled button.
//
// Keys handled by ProcesaTecla (Qt key codes, as a window's keyPressEvent sees
// them): F2 "NUEVO", F3 "CONSULTAR", F4 "BORRAR", F6 "PLANILLA", F7 "REPORTE",
// F9 "GRABAR", F12 "CERRAR", Esc "CANCELAR". Every other key is left to the window.

#include <QString>
#include <QWidget>
#include <vector>

class QToolButton;

class UtilKor : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool nuevoenabled READ nuevoenabled WRITE setNuevoenabled)
    Q_PROPERTY(bool borrarenabled READ borrarenabled WRITE setBorrarenabled)
    Q_PROPERTY(bool grabarenabled READ grabarenabled WRITE setGrabarenabled)
    Q_PROPERTY(bool planillaenabled READ planillaenabled WRITE setPlanillaenabled)
    Q_PROPERTY(bool consultaenabled READ consultaenabled WRITE setConsultaenabled)
    Q_PROPERTY(bool reporteenabled READ reporteenabled WRITE setReporteenabled)
    Q_PROPERTY(bool cerrarenabled READ cerrarenabled WRITE setCerrarenabled)
    Q_PROPERTY(bool cancelarenabled READ cancelarenabled WRITE setCancelarenabled)
    Q_PROPERTY(bool StyleBar READ StyleBar WRITE setStyleBar)

  public:
    explicit UtilKor(QWidget* parent = nullptr);

    // The button of a key ("NUEVO", ... "CANCELAR"), found without regard to case;
    // null for another key.
    QToolButton* Boton(const QString& clave) const;

    // Raises ButtonClick for the key mapped to `keyCode` when its button is enabled;
    // true when the key was taken.
    bool ProcesaTecla(int keyCode);

    bool nuevoenabled() const { return habilitado("NUEVO"); }
    bool borrarenabled() const { return habilitado("BORRAR"); }
    bool grabarenabled() const { return habilitado("GRABAR"); }
    bool planillaenabled() const { return habilitado("PLANILLA"); }
    bool consultaenabled() const { return habilitado("CONSULTAR"); }
    bool reporteenabled() const { return habilitado("REPORTE"); }
    bool cerrarenabled() const { return habilitado("CERRAR"); }
    bool cancelarenabled() const { return habilitado("CANCELAR"); }
    void setNuevoenabled(bool v) { habilita("NUEVO", v); }
    void setBorrarenabled(bool v) { habilita("BORRAR", v); }
    void setGrabarenabled(bool v) { habilita("GRABAR", v); }
    void setPlanillaenabled(bool v) { habilita("PLANILLA", v); }
    void setConsultaenabled(bool v) { habilita("CONSULTAR", v); }
    void setReporteenabled(bool v) { habilita("REPORTE", v); }
    void setCerrarenabled(bool v) { habilita("CERRAR", v); }
    void setCancelarenabled(bool v) { habilita("CANCELAR", v); }

    // Flat look: the buttons show their frame only under the mouse.
    bool StyleBar() const { return plana_; }
    void setStyleBar(bool plana);

  signals:
    void ButtonClick(const QString& clave);

  private:
    bool habilitado(const char* clave) const;
    void habilita(const char* clave, bool v);

    std::vector<std::pair<QString, QToolButton*>> botones_;
    bool plana_ = false;
};
