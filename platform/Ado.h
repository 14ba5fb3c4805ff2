#pragma once
// ADO-style data access: the connection, recordset, fields and error list the
// system's code is written against. A SQLite file is the embedded engine; SQL
// Server is reached through Qt's ODBC driver. SQL Server text is made to mean the
// same on SQLite by the dialect (SqlDialect.h).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

#include "ErrorVB.h"

namespace ado {

enum CursorTypeEnum { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockTypeEnum {
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4
};
enum ObjectStateEnum { adStateClosed = 0, adStateOpen = 1 };
enum CursorLocationEnum { adUseServer = 2, adUseClient = 3 };
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };
enum EditModeEnum { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
// Recordset.Open options. adReadStreamed is the platform's own: a forward-only, read-only
// recordset opened with it steps through the rows as it moves and never holds them all
// (RecordCount is -1, it moves only forward).
enum CommandOptionEnum { adCmdText = 1, adCmdTable = 2, adReadStreamed = 0x100000 };

enum DataTypeEnum {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
};

// Column types that hold numbers (money included) and dates.
bool esTipoNumero(int tipo);
bool esTipoFecha(int tipo);

// Error numbers raised to callers.
inline constexpr long E_UNSPECIFIED = -2147467259;          // 80004005
inline constexpr long E_INTEGRITY_VIOLATION = -2147217873;  // 80040E2F
inline constexpr long E_NO_TABLE = -2147217865;             // 80040E37
inline constexpr long E_ERRORS_IN_COMMAND = -2147217900;    // 80040E14
inline constexpr long adErrItemNotFound = 3265;
inline constexpr long adErrNoCurrentRecord = 3021;
inline constexpr long adErrIllegalOperation = 3219;
inline constexpr long adErrObjectOpen = 3705;
inline constexpr long adErrObjectClosed = 3704;
inline constexpr long E_CANNOT_FETCH_BACKWARD = -2147217884;  // 80040E24

// SQL Server native codes the system relies on.
inline constexpr long NATIVE_DUPLICATE_KEY = 2627;
inline constexpr long NATIVE_STATEMENT_TERMINATED = 3621;
inline constexpr long NATIVE_TRUNCATION = 8152;

// One entry of a connection's error list.
struct Error {
    long Number = 0;       // the error number raised with it
    long NativeError = 0;  // the server's own code (SQL Server's numbering)
    QString SQLState;
    QString Description;
    QString Source;
};

// As ADO's: each operation that fails replaces the whole list with its own errors, so
// entry 0 is always the latest failure's first error.
class Errors {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const Error& Item(int i) const { return items_.at(static_cast<size_t>(i)); }
    void Clear() { items_.clear(); }
    void Add(Error e) {
        items_.push_back(std::move(e));
        ++generation_;
    }
    // The errors of a failed operation, in place of what the list held.
    void Replace(std::vector<Error> errors) {
        items_ = std::move(errors);
        ++generation_;
    }
    // Changes whenever errors are recorded: a caller compares it before and after an
    // operation to tell whether that operation recorded any.
    long Generation() const { return generation_; }

private:
    std::vector<Error> items_;
    long generation_ = 0;
};

// Data-access calls raise kx::ErrorVB with the source "ADODB".
using ComError = kx::ErrorVB;

class Engine;
class Recordset;
class RowStream;
struct EngineFailure;

// Result rows of one statement, as an engine hands them over.
struct ColumnInfo {
    QString name;
    int type = adVarChar;  // ADO data type
    long definedSize = 0;
    QString baseTable;  // table the column comes from, when the engine knows it
    // Digits of a whole or decimal number column and, of them, its decimals; 0 when the
    // engine does not bound the column by digits (money, floating numbers, other types).
    int precision = 0;
    int numericScale = 0;
    // False when the column takes no Null (NOT NULL); true also where the engine cannot tell.
    bool nullable = true;
};
// Where a connection's data stood: equal values mean that nothing the connection can read
// changed between them (no other connection committed, this one wrote nothing).
struct DataVersion {
    quint64 engine = 0;     // which opening of the connection
    qint64 committed = 0;   // the engine's count of other connections' commits
    quint64 ownWrites = 0;  // statements of this connection that may have changed data
    bool operator==(const DataVersion&) const = default;
};

struct ResultSet {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<QVariant>> rows;
    bool hasRows = false;  // the statement produced a row set (even an empty one)
};

class Connection {
public:
    enum class Kind { None, SQLite, SqlServer, Oracle };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens with an OLE DB style connection text ("Key=Value;..." with quoted values allowed).
    // An empty "Server" makes "Database"/"Data Source" the path of a SQLite file that must exist.
    void Open(const QString& connectionString = {}, const QString& user = {},
              const QString& password = {}, long options = -1);
    void Close();
    int State() const;
    Kind kind() const;
    // The open database can be read but not written (a read-only file, say).
    bool soloLectura() const;

    QString ConnectionString() const { return connectionString_; }
    void setConnectionString(const QString& s) { connectionString_ = s; }
    int CursorLocation() const { return cursorLocation_; }
    void setCursorLocation(int v) { cursorLocation_ = v; }
    int CommandTimeout() const { return commandTimeout_; }
    void setCommandTimeout(int seconds);
    QString DefaultDatabase() const { return defaultDatabase_; }
    void setDefaultDatabase(const QString& name);

    Errors& errors() { return errors_; }
    const Errors& errors() const { return errors_; }

    // Runs a statement or a batch. Raises ComError on failure, after recording the
    // failure in errors(). Returns the row set when the statement produced one.
    std::unique_ptr<Recordset> Execute(const QString& text, long* recordsAffected = nullptr,
                                       long options = -1);

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;
    // None where the engine cannot tell (SQL Server, Oracle) or the connection is closed.
    std::optional<DataVersion> dataVersion();

    // Schema row sets: adSchemaTables gives TABLE_NAME, TABLE_TYPE; adSchemaColumns gives
    // TABLE_NAME, COLUMN_NAME, DATA_TYPE. Restrictions follow ADO's order
    // (catalog, schema, table, column/type); empty entries do not restrict.
    std::unique_ptr<Recordset> OpenSchema(SchemaEnum schema, const QVariantList& restrictions = {});

    // Runs SQLite's own script text (schema files) without any dialect rewriting.
    void ExecuteNativeScript(const QString& script);

    // Internal: used by Recordset.
    ResultSet query(const QString& text, long* recordsAffected, const QVariantList& params = {});
    std::unique_ptr<RowStream> openStream(const QString& text);
    // Records `errors` as a failed operation's and raises the first.
    [[noreturn]] void fail(std::vector<Error> errors);
    bool fetch(RowStream& stream, std::vector<QVariant>& row);
    QVariant lastIdentity();
    QVariant insertReturningIdentity(const QString& insert, long* recordsAffected,
                                     const QVariantList& params);
    Engine* engine() const { return engine_.get(); }

private:
  // Records an engine's failure in errors() and raises its first error.
  [[noreturn]] void raise(const EngineFailure& f);
  void requireOpen() const;
  std::unique_ptr<Engine> engine_;
  Errors errors_;
  QString connectionString_;
  QString defaultDatabase_;
  int cursorLocation_ = adUseServer;
  int commandTimeout_ = 30;
  int tranDepth_ = 0;  // open transaction levels: BeginTrans and batch texts' BEGIN TRANSACTION
  int apiDepth_ = 0;   // of those, the levels BeginTrans opened
};

class Field {
public:
    QString Name() const { return name_; }
    // The value of the current row (of the pending edit during one). The reference holds
    // until the recordset moves, edits, or closes: keep a copy to use it beyond that.
    const QVariant& Value() const;
    void setValue(const QVariant& v);
    int Type() const { return type_; }
    long DefinedSize() const { return definedSize_; }
    // ADO's digits of a number field (0 when not bounded by digits) and its decimals.
    int Precision() const { return precision_; }
    int NumericScale() const { return numericScale_; }
    // Whether the column takes Null (true where the engine does not say).
    bool Nullable() const { return nullable_; }
    // Why the column would refuse `value` (as setValue reads it), in the user's words
    // ("admite hasta 20 caracteres", "debe ser un número entero", "fecha anterior a 1753",
    // "supera el máximo del campo"...); empty when the column stores it as it reads. Letters
    // in a number, no date in a date column, a flag that is neither 1/0 nor True/False, a
    // text longer than the column, a whole-number type's value that is no plain whole number
    // or lies beyond the type's range, a decimal beyond its whole digits, money beyond its
    // range, more decimals than a decimal keeps (trailing zeros aside: the server would round
    // them, SQLite keep them), a date before DATETIME's first day (1753), Null (an empty value for
    // a number, date or flag) where the column takes none. A value the engine cannot keep exactly:
    // a floating number of more than 15 digits and, on SQLite, which keeps money and decimals with
    // a fraction as floating values, such a value of more than 15 digits in all, or a whole decimal
    // of more than 18 (its 64-bit integers). The server would refuse most of these only when the
    // row is written, naming no column.
    QString refusal(const QVariant& value) const;
    // Raises 3421, as for a value of the wrong type, when refusal() gives a reason; with
    // `motivo`, the reason (or nothing) is left there.
    void checkValue(const QVariant& value, QString* motivo = nullptr) const;
    bool isNull() const { return Value().isNull(); }
    // What a new row stores in the column when it is left out (the column's default), read
    // as the column reads; nullopt when it has none or the engine cannot tell.
    std::optional<QVariant> DefaultValue() const;

private:
    friend class Recordset;
    Field(Recordset* owner, int index, const ColumnInfo& c)
        : owner_(owner), index_(index), name_(c.name), type_(c.type), definedSize_(c.definedSize),
          precision_(c.precision), numericScale_(c.numericScale), nullable_(c.nullable) {}
    Recordset* owner_;
    int index_;
    QString name_;
    int type_;
    long definedSize_;
    int precision_;
    int numericScale_;
    bool nullable_;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens the row set of `source` on `connection`; raises ComError on failure.
    void Open(const QString& source, Connection* connection, int cursorType = adOpenForwardOnly,
              int lockType = adLockReadOnly, long options = -1);
    void Close();
    int State() const { return open_ ? adStateOpen : adStateClosed; }

    // ADO's BOF and EOF (EOF is a C macro, hence the spelling).
    bool Bof() const;
    bool Eof() const;
    long RecordCount() const;
    long AbsolutePosition() const { return position_ + 1; }
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index) {
        if (open_ && static_cast<size_t>(index) < fields_.size()) return *fields_[static_cast<size_t>(index)];
        notAField();
    }
    // Name ignores letter case; an unknown name raises ComError 3265.
    Field& Fields(const QString& name);
    bool hasField(const QString& name) const;
    const QVariant& operator[](const QString& name) { return Fields(name).Value(); }

    // Editing: AddNew, set field values, Update. Setting a field of the current row
    // starts an edit of that row. CancelUpdate drops a pending edit.
    void AddNew();
    void Update();
    void CancelUpdate();
    // Deletes the current row from its table; the recordset then stands after it.
    void Delete();
    int EditMode() const { return editMode_; }

    int CursorType() const { return cursorType_; }
    int LockType() const { return lockType_; }
    // As ADO's: set only while closed (3705 otherwise); the next Open without types of
    // its own (ExisteEnTabla on a caller's recordset) takes them.
    void setCursorType(int cursorType);
    void setLockType(int lockType);
    QString Source() const { return source_; }
    Connection* ActiveConnection() const { return connection_; }

    // Internal: used by Connection::Execute and OpenSchema.
    void attach(Connection* connection, const QString& source, ResultSet rs, int cursorType,
                int lockType);

private:
    friend class Field;
    // Every field of every row is read through here: the checks a read needs stay inline,
    // the errors out of line.
    const QVariant& valueAt(int index) const {
        if (editMode_ != adEditNone) return editBuffer_[static_cast<size_t>(index)];
        if (!open_ || position_ < 0 || position_ >= static_cast<long>(rows_.size())) requireCurrent();
        return rows_[static_cast<size_t>(position_)][static_cast<size_t>(index)];
    }
    [[noreturn]] void notAField() const;
    void setValueAt(int index, const QVariant& v);
    void requireOpen() const;
    void requireCurrent() const;
    QString targetTable() const;
    bool streamed() const { return stream_ != nullptr; }

    Connection* connection_ = nullptr;
    QString source_;
    int cursorType_ = adOpenForwardOnly;
    int lockType_ = adLockReadOnly;
    bool open_ = false;
    std::vector<ColumnInfo> columns_;
    std::vector<std::vector<QVariant>> rows_;
    std::vector<std::unique_ptr<Field>> fields_;
    long position_ = 0;
    int editMode_ = adEditNone;
    std::vector<QVariant> editBuffer_;
    std::vector<bool> editTouched_;
    std::unique_ptr<RowStream> stream_;
    long fetched_ = 0;  // rows a streamed recordset has read
};

// The table that a recordset source made of a bare table name ("T", "[T 1]", "dbo.T")
// stands for, or empty when the source is a statement.
QString bareTableName(const QString& source);

inline const QVariant& Field::Value() const { return owner_->valueAt(index_); }

// Masks the password of a connection text for anything shown or logged.
QString maskPassword(const QString& connectionText);

// Parses an OLE DB style connection text into (key, value) pairs; keys keep their case.
std::vector<std::pair<QString, QString>> parseConnectionString(const QString& text);

// The drivers the ODBC driver manager lists, by name.
QStringList installedOdbcDrivers();
// The driver that opens an Oracle connection: the first listed whose name holds "Oracle";
// empty when none does.
QString oracleDriverOf(const QStringList& drivers);

// Quotes a connection-text value so that ';', '=' or quotes inside it stay part of the value.
QString quoteConnectionValue(const QString& value);

// How long a statement on the embedded engine waits for another writer's lock before it
// fails as "in use": long enough for another user's ordinary save to finish, short enough
// that a window never looks hung. A shorter command time-out shortens it; the longer
// command time-out of SQL Server's long queries never reaches it.
inline constexpr int kEsperaPorBloqueoSegundos = 5;

// The engine failures a user can act on, as the description of their error: a Spanish
// text that says what happened and what to do, then the engine's own text as detail.
inline const QString kAvisoArchivoEnUso = QStringLiteral(
    "El archivo de datos está en uso por otro usuario, que está grabando en él. "
    "Espere unos segundos y vuelva a intentarlo.");
inline const QString kAvisoSoloLectura = QStringLiteral(
    "El archivo de datos se puede leer pero no grabar: es de sólo lectura o no tiene permiso "
    "para escribir en él o en su carpeta. Pida permiso de escritura sobre el archivo y su "
    "carpeta y vuelva a intentarlo.");
inline const QString kAvisoDiscoLleno = QStringLiteral(
    "El disco donde está el archivo de datos está lleno. Libere espacio en ese disco y vuelva "
    "a intentarlo.");
inline const QString kAvisoNoSeAbre = QStringLiteral(
    "No se pudo abrir para grabar el archivo de datos o uno de los archivos que lo acompañan "
    "en su carpeta. Verifique que la carpeta exista, esté disponible y se pueda escribir en "
    "ella, y vuelva a intentarlo.");
// A company file that cannot be opened at all ("%1": its path), as the connection says it.
inline const QString kAvisoBaseInexistente = QStringLiteral(
    "No existe la base de datos \"%1\". Verifique la carpeta y el nombre del archivo de la "
    "empresa y vuelva a intentarlo.");
inline const QString kAvisoSinPermisoDeLectura = QStringLiteral(
    "No se puede abrir la base de datos \"%1\": no tiene permiso para leer el archivo o para "
    "entrar en su carpeta. Pida permiso de lectura sobre el archivo y su carpeta y vuelva a "
    "intentarlo.");
inline const QString kAvisoNoEsBase = QStringLiteral(
    "El archivo \"%1\" no es una base de datos o está dañado. Verifique que sea el archivo "
    "de la empresa y vuelva a intentarlo.");
inline const QString kAvisoBaseNoDisponible = QStringLiteral(
    "No se puede abrir la base de datos \"%1\". Verifique que el archivo y su carpeta estén "
    "disponibles y vuelva a intentarlo.");
// The description of such a failure: the notice, then the engine's text as detail.
QString conDetalle(const QString& aviso, const QString& detalleDelMotor);
// A description made by conDetalle, taken apart; nullopt for any other description.
struct AvisoYDetalle {
    QString aviso;
    QString detalle;
};
std::optional<AvisoYDetalle> separaDetalle(const QString& descripcion);
// True when the description tells of another user's write holding the file: waiting and
// trying again is the answer.
bool esArchivoEnUso(const QString& descripcion);

}  // namespace ado
