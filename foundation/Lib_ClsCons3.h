#pragma once
// The lookup service: any window asks it for a value from a table, a view or a
// free query, or for a choice from a list of texts. Its public variables form the
// lookup request: the caller sets some before a call and reads the others after it.
//
// The object and its settings live here, so that program start can set them; the
// operations that show the lookup windows are defined by the lookups library.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Lib_ClsCons3 {
  public:
    // Reads the lookup settings from the configuration (Cfg): the connection must be open.
    Lib_ClsCons3();
    ~Lib_ClsCons3();
    Lib_ClsCons3(const Lib_ClsCons3&) = delete;
    Lib_ClsCons3& operator=(const Lib_ClsCons3&) = delete;

    // ---- the lookup request, in declaration order
    // Stock-level colours for article rows: the configuration text, or the whole number 0
    // when the configuration value is the empty text.
    QVariant StkNivel1;
    QVariant StkNivel2;
    QVariant StkNivel3;
    QVariant StkNivel4;
    QString MuestraStock;           // "SI" turns stock colouring on
    QStringList CmpsDevueltos;      // captions of the columns wanted back; emptied by every lookup
    QVariantList Valores;           // values handed back (first item at index 0)
    QVariantList Cantidades;        // quantities handed back by the list window
    bool Checks = false;            // the next lookup lets the user tick several rows
    QVariant ValorDevuelto;         // value of CampoDevuelto in the chosen row; "" when cancelled
    QString gConnString;            // connection text for the list window
    QString gRutaMascaraConsultas;  // full path of the lookup-definition file
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    QString CampoDevuelto;  // caption of the column whose value becomes ValorDevuelto

    // The configuration key UsaConsultaLike reads "SI": the list window's filter then
    // matches anywhere in the column.
    bool CfgUsaConsultaLIKE() const { return cfgUsaConsultaLIKE_; }

    // ---- defined by the lookups library
    // A check list of options ("1" or "0" followed by the text): the ticked texts come
    // back in Valores; the result is always the empty text.
    QString CheckOpciones(const QString& Titulo, const QVariant& CmpsDevueltos,
                          const QStringList& Opc);
    // A list of options: the chosen one, or the empty text when cancelled.
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
    // Shows the list (or tree) lookup window for a table, a view or a SELECT; the outcome
    // is in ValorDevuelto, Valores and Cantidades. A null pointer stands for an argument
    // not given; CampoBusqueda and Where may be written back.
    void ConsultaSearch(QString SQL, QStringList* CmpsDevueltos = nullptr,
                        const QString& Clave = {}, QString* CampoBusqueda = nullptr,
                        QString* Where = nullptr, const QString& SentenciaOpcional = {},
                        bool TreeView = false, const QString& ValoresDefault = {});

  private:
    bool cfgUsaConsultaLIKE_ = false;
};

// The program's lookup service, created on first use and alive for the whole run.
Lib_ClsCons3& gConsultas();
