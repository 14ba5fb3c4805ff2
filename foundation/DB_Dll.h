#pragma once
// The shared database object: every read and statement of the system passes
// through it. The program keeps one instance, gDB(); gDBRemota() reaches a point
// of sale's database.

#include <QString>
#include <QVariant>
#include <memory>

#include "Ado.h"
#include "DialogoArchivoKor.h"
#include "ErrorVB.h"

class DB_Dll {
  public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- public state (every variable starts empty)
    bool gOpenFlag = false;
    QVariant gIgnoraPassWord;         // Access only; Null reads as False
    ado::Recordset* glrcs = nullptr;  // not used by the object itself
    QVariant gCursorLocation;         // not used by the object itself
    QString gProveedor;
    QString gDsn;  // not used by the object itself
    QString gServidor;
    QString gDBName;
    QString gUsuario;
    bool gEsAdmin = false;
    QString gUserPassWord;
    QString gConnString;
    QString gExtended;
    QString gLogErr;
    bool ParametrosSQL = false;  // not used by the object itself

    // The connection and the file dialog are created on first use.
    ado::Connection& gCnn();
    DialogoArchivoKor& CmdDlg();

    // ---- connection opening
    void OpenServerADODB(bool PideParametrosSQL, int lCursor, const QString& ConnString,
                         bool ValidaAdmin, bool MuestraError);
    void OpenLocalADODB(const QString& ConnString, const QString& CadenaID,
                        const QString& CadenaPWD);
    static QString pJETOLEDB40() { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    static QString pJETOLEDB35() { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    static QString pSQLOLEDB() { return QStringLiteral("SQLOLEDB"); }

    // ---- single-row lookups and extremes
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                       ado::Recordset* Lrcs = nullptr, const QVariant& Tipodato = 8,
                       const QString& Condicion = {}, bool SoloLectura = true);
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                         ado::Recordset* Lrcs = nullptr, const QVariant& Tipodato = 8,
                         const QString& Condicion = {}, bool SoloLectura = true);
    QString DatosTabla(const QString& Tabla, const QString& ValorBuscado,
                       const QString& CampoDevuelto, const QString& Campo,
                       const QVariant& Tipodato = 8, const QString& Condicion = {},
                       bool UsaTrim = true, bool IgnoraError = false);
    // Empty QVariant when there was no row; otherwise a double.
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo,
                         const QVariant& Tipo = {}, const QVariant& Condicion = {});
    QVariant BuscaMinimo(const QString& QueTabla, const QString& QueCampo,
                         const QVariant& Tipo = {}, const QVariant& Condicion = {});
    QVariant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo,
                               const QVariant& Tipo, const QString& Condicion);

    // ---- recordsets
    void AbrirRecordset(QString& SentenciaSQL, ado::Recordset& Lrcs,
                        ado::Connection* Conexionactiva = nullptr,
                        int CursorType = ado::adOpenForwardOnly, int LockType = ado::adLockReadOnly,
                        long Options = -1, bool ConvOracle = true);
    void CierraRecordset(ado::Recordset& LrcsTemp);
    void QConsulta(const QString&, const QString&, const QString&, const QString&, const QString&,
                   const QString&) {}
    void QGridConsulta(const QString&, const QString&, const QString&, const QString&,
                       const QString&) {}

    // ---- statements and literals
    // Never raises: failures stay in gCnn().errors() for the caller to read.
    void EjecutaConsultaSQL(QString& SentenciaSQL, long& RecordsAffected,
                            std::unique_ptr<ado::Recordset>* Lrcs = nullptr);
    QString SQLValue(const QVariant& Valor, const QString& Tipo);

    // ---- rewritings
    QString SS_TSinonimos(const QString& Sentencia);
    // The statement in Oracle's dialect when gConnString names an Oracle provider;
    // otherwise unchanged. Raises ErrorVB(5) for an unclosed literal or a bare "TOP n".
    QString ORACLE_Dicc(const QString& Sentencia);

    // ---- schema checks
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo,
                  bool PermiteNulos, const QVariant& ValorDefault = {});
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                    bool PermiteNulos, const QVariant& ValorDefault = {});

    // ---- error treatment
    QVariant ArchivoErrores() const { return gLogErr; }
    void setArchivoErrores(const QVariant& v) { gLogErr = v.toString(); }
    // CodErr null or number 0: returns 0 and shows nothing.
    int TratamientoErrores(const kx::ErrorVB* CodErr, const QVariant& Botones = {},
                           const QVariant& Rutina = {});

    // Column-type predicates on an ADO type code; a code of no group, or a value
    // that is no whole number, gives false (the empty text for ADOComilla).
    bool adodate(const QVariant& Qtype) const;
    // "'" for a date or text type, the delimiter of its literals; "" otherwise.
    QString ADOComilla(const QVariant& Qtype) const;
    bool ADOText(const QVariant& Qtype) const;
    bool ADONumeric(const QVariant& Qtype) const;  // currency is not numeric here
    bool ADOCurrency(const QVariant& Qtype) const;
    bool ADOBoolean(const QVariant& Qtype) const;

    // Object and file names taken apart. Errors raised: kx::ErrorVB(5).
    // With at most one ".": the part after it (rnPart non-zero; the whole name when
    // there is none) or before it (rnPart zero; no "." raises). With two or more:
    // StripOwner(rsName), which changes the caller's variable.
    QString stSTF(QString& rsName, qint16 rnPart) const;
    // "[name]" when the name holds a blank and does not begin with "[".
    QString AddBrackets(const QString& rObjName) const;
    // The text before the first "->" less the character just before the arrow;
    // a name that begins with "->" raises.
    QString StripConnect(const QString& rsTblName) const;
    // A name that begins with "[" loses its first and last characters.
    QString StripBrackets(const QString& rsObjName) const;
    // The text after the first "." (the caller's variable changes too).
    QString StripOwner(QString& rsTblName) const;
    // The folder part of a path: the text before the last "\" (or "/"); "" when none.
    QString StripFileName(const QString& rsFileName) const;

  private:
    // The Oracle script runner: the script cut into single statements, each rewritten
    // and run on gCnn(); the rows they affect are added to RecordsAffected. Traps
    // nothing; Script is consumed.
    void EjecutaScriptOracle(QString& Script, long& RecordsAffected);
    // Empty (Sentencia too) for a statement Oracle cannot take.
    QString FiltraSentenciaOracle(QString& Sentencia);

    std::unique_ptr<ado::Connection> cnn_;
    std::unique_ptr<DialogoArchivoKor> cmdDlg_;
};

// The program's shared instance, created on first use and alive for the whole run.
DB_Dll& gDB();
// The second instance, for a point of sale's database, created on first use.
DB_Dll& gDBRemota();
