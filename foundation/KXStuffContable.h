#pragma once
// The suite's start-up and configuration module: program start from the command
// line, configuration values, account-code widths, task rights and access log,
// statement batches run as one transaction, status bar and window dressing, and
// the shared formats.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "CampoSentencia.h"
#include "Globales.h"

class BarraEstado;
class QWidget;

namespace KXStuffContable {

// ---- program-wide values (texts start empty, flags false)

inline QString gSeccionIni;         // settings-file section: "MACHINE|USER"
inline bool gBarrasPlanas = false;  // flat toolbars
inline QString gParametroAdicional;
inline QString gMenu;
inline QString gUsuarioLogeado;
inline QString gCaja;  // cash register; the status bar turns an empty one into "1"
// ODBC-style connection text. It holds the password: it stays in memory and is
// never shown, logged or written anywhere.
inline QString gCadenaDSN;

// The running program's name (without folder and extension) for task rights and
// error rows. Empty: the base name of the running executable.
inline QString gNombreEjecutable;
QString NombreEjecutable();

// Configuration
inline QString gTablaConfiguracion;  // empty: "TA_CONFIGURACION"
inline bool gSoloMayusculas = false;
inline bool gBloqueoActivo = false;
inline QVariant gPeriodoActual;
inline QString gUNegocio;
// Account code of the account additional-data window: written by a caller that opens
// the window for one account, and by the window's code validation when standalone.
inline QString gCuentaDatosAdicionales;
// The date chosen in the calendar (UtilidadesKor::EligeFecha), dd/mm/yyyy; empty when none.
inline QString gFechaCalendario;
// gConfidencialidad: Globales.h

// Account-code level widths and cumulative end positions.
inline qint16 gDigitosCapitulo = 0;
inline qint16 gDigitosSubcapitulo = 0;
inline qint16 gDigitosRubro = 0;
inline qint16 gDigitosSubrubro = 0;
inline qint16 gDigitosCuenta = 0;
inline qint16 gDigitosSubcuenta = 0;
inline qint16 gDigitosTotal = 0;
inline qint16 gFinCapitulo = 0;
inline qint16 gFinSubcapitulo = 0;
inline qint16 gFinRubro = 0;
inline qint16 gFinSubrubro = 0;
inline qint16 gFinCuenta = 0;
inline qint16 gFinSubcuenta = 0;
inline qint16 gLargoCuenta = 0;

// ID of the access-log row written by the last VerificaAccesoTarea; empty when none.
inline QVariant gIdControlAcceso;

// Field list of the statement being built (AgregaCampo, ArmaSentencia).
inline std::vector<CampoSentencia> gCamposSentencia;

// Default decimals of FmtMoneda; its numeric value counts, empty means the locale's.
inline QString gDecimalesMoneda;

// ---- program start

// Starts the program: settings file, command line, connection of gDB(), lookup
// service settings, configuration and access log. Returns true when start-up
// completed. False means the program must end: the connection could not be opened
// (the connection opening has already told the user why) or a later step failed
// (a message titled "Aviso al Operador" said so). The caller ends the program.
[[nodiscard]] bool InicioPrograma();
// The same with the command-line text given (the program's arguments after its
// name, joined by blanks).
[[nodiscard]] bool InicioPrograma(const QString& lineaComando);

// The value of one command-line key ("@Server", ...). Pairs are `key = value;`; the
// key is matched whole and without regard to case, so "@Usuario" is never read out of
// "@UsuarioLogeado". Every "=" in the value is dropped and blanks around it trimmed.
// A missing key gives the empty text; a key whose pair has no closing ";" keeps
// `anterior`.
QString ValorDeLinea(const QString& lineaComando, const QString& clave,
                     const QString& anterior = {});

// ---- configuration

// VALOR of the configuration row of `Clave` (trimmed); a missing key gives " ".
// `ValorAux` receives valoraux (empty when missing or Null).
QString Cfg(const QString& Clave);
QString Cfg(const QString& Clave, QString& ValorAux);
void IniContable();
// False for "FALSE", "FALSO" and "0" in any case; true for every other text.
bool ValorBooleano(const QString& texto);

void CargaDigitosCuenta();
void CargaPosicionesCuenta();

// ---- task rights and access log

// Looks up the logged user's task that runs this program and writes one access-log
// row. With `MuestraMensaje` a user without rights is told so and the result is
// false: the program must end (no row is written). Otherwise the result is true.
[[nodiscard]] bool VerificaAccesoTarea(const QString& Formulario = {}, bool MuestraMensaje = false);

// ---- statement batch

void AgregaCampo(const QString& Campo, const QString& Valor, const QString& Tipo, bool NuevaLista);
// Builds the INSERT (or UPDATE) of `Campos`, stores it in the last element of
// `Sentencias`, appends an empty element and empties `Campos`.
void ArmaSentencia(std::vector<CampoSentencia>& Campos, QStringList& Sentencias,
                   const QString& Tabla, bool Actualiza, const QString& Condicion = {});
// Runs the non-blank statements as one transaction on gDB(). HayError is true
// whenever the batch did not commit; CodigoError is the native code of the first
// error (0 when none). With IgnoraDuplicados a duplicate key (2627) is still an
// error but shows no message.
void EjecutaTransaccion(const QStringList& Sentencias, bool& HayError, long& CodigoError,
                        bool IgnoraDuplicados = false);
// Adds one AUX_ERR row. `Programa` is not used: the row names NombreEjecutable().
void GrabaErrorAux(const QString& SQL, const QString& Programa, long CodigoError,
                   const QString& TextoError);

// ---- status bar and window dressing

void ActualizaBarraEstado(BarraEstado& barra, const QString& mensaje);
void ConfiguraFormulario(QWidget& ventana);
// Icon name of the settings file (section "Iconos", key "IconoDelSistema").
QString NombreIconoSistema();

// ---- formats

QString FormatoFecha();      // "dd/mm/yy"
QString FormatoHora();       // "hh:mm"
QString FormatoFechaHora();  // "dd/mm/yy hh:mm"
// The locale's currency digits as text (the program's QLocale); empty when unknown.
QString DigitosMonedaLocal();
// The amount rounded half to even to `decimales` (-1: gDecimalesMoneda; 0: the
// locale's currency digits) and written with no grouping and the locale's decimal
// separator. Raises kx::ErrorVB: 13 for a text that is no number, 94 for Null,
// 6 beyond the money range, 5 for a negative count of decimals.
QString FmtMoneda(const QVariant& importe, int decimales = -1);

// ---- launcher call

// The parameter string handed to the suite's launcher: the menu key as given and
// the connection of gDB(), in the pairs the program start reads, then the launcher
// token ("KX000p.INI", section "Lanzador", key "Token"; "quib@" when not set). It
// holds the password: it is never shown or logged.
QString ParametrosLanzador(const QString& menu);
// Starts the launcher of the program folder (named "KX000R" or "KX000R.EXE" in any
// letter case) with ParametrosLanzador(menu) as its one argument, without waiting
// for it. A blank key does nothing; a missing or failing launcher is reported.
void LlamaMenu(const QString& menu);

// ---- remote point-of-sale connection

// Lets FechaServidor fall back to the configuration's operative end date.
inline bool gFechaDeConfiguracion = false;

// Opens gDBRemota() on a point of sale's database (the server text is cut by
// TextoDespuesDeBarra) and records in V_TA_TPV of the main database whether it was
// reachable; when it was not, also which data it still has to receive, by the
// running program's name. True when the remote connection is open.
bool ConectaBaseRemota(const QString& Servidor, const QString& Base, const QString& Usuario,
                       const QString& Password, const QString& PuntoDeVenta);
// The database server's date and time to the second; an invalid value when the
// server gives none and no fallback applies. Errors reach the caller.
QDateTime FechaServidor();
// The part after the first "/"; the whole text when it has none.
QString TextoDespuesDeBarra(const QString& texto);
// The database name a point of sale or replication target opens with: with an
// empty server it is a SQLite file, and a relative name is a file in the folder
// of the main database (when that is a SQLite file too). Otherwise unchanged.
QString RutaBaseDestino(const QString& servidor, const QString& base);

}  // namespace KXStuffContable
