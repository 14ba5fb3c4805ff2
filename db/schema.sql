-- SQLite schema of the accounting database.
--
-- Types are spelled as on SQL Server so that the platform can tell each column's type
-- (text, date, money, Boolean). Every text column is COLLATE LATIN_CI, the collation the
-- platform registers on each connection: it ignores letter case and trailing blanks, as
-- SQL Server's default collation does.
-- Dates: ISO text 'YYYY-MM-DD' (with ' HH:MM:SS' only where a time is kept), so that
-- comparing with a 'YYYY-MM-DD' literal includes the last day of a range.
-- Amounts: MONEY (numeric values).
--
-- The suite's views that the program writes through (V_TA_Cajas, V_TA_TPV,
-- V_MV_FALTANTES) are plain tables here: they read and write the same, and a duplicate
-- key fails as it does on the real table.

------------------------------------------------------------------------------------
-- Configuration, users, task rights and logs
------------------------------------------------------------------------------------

CREATE TABLE TA_CONFIGURACION (
    CLAVE       VARCHAR(50)  COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    VALOR       VARCHAR(255) COLLATE LATIN_CI,
    valoraux    VARCHAR(255) COLLATE LATIN_CI
);

-- A user is an administrator only when its row says so: the name is unique so that the
-- answer never depends on which of two rows comes first.
CREATE TABLE TA_USUARIOS (
    NOMBRE          VARCHAR(50) COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    GRUPO           VARCHAR(50) COLLATE LATIN_CI,
    ADMINISTRADOR   BIT DEFAULT 0,
    UNEGOCIO        VARCHAR(4)  COLLATE LATIN_CI
);

-- Menu entries of the suite: PROCESO names the program that an entry runs.
CREATE TABLE TA_MENU (
    MENU        VARCHAR(50)  COLLATE LATIN_CI NOT NULL,
    CLAVE       VARCHAR(50)  COLLATE LATIN_CI NOT NULL,
    NOMBRE      VARCHAR(100) COLLATE LATIN_CI,
    PROCESO     VARCHAR(255) COLLATE LATIN_CI,
    PRIMARY KEY (MENU, CLAVE)
);

-- Task rights: TAREA is a menu key (TA_MENU.CLAVE) the user may run.
CREATE TABLE TA_TAREAS (
    USUARIO     VARCHAR(50) COLLATE LATIN_CI NOT NULL,
    SISTEMA     VARCHAR(50) COLLATE LATIN_CI NOT NULL DEFAULT '',
    TAREA       VARCHAR(50) COLLATE LATIN_CI NOT NULL,
    PRIMARY KEY (USUARIO, SISTEMA, TAREA)
);

CREATE TABLE Control_Acceso (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    Maquina         VARCHAR(50)  COLLATE LATIN_CI,
    Usuario         VARCHAR(50)  COLLATE LATIN_CI,
    Formulario      VARCHAR(50)  COLLATE LATIN_CI,
    Tarea           VARCHAR(100) COLLATE LATIN_CI,
    Ingreso         DATETIME,
    NombreUsuario   VARCHAR(50)  COLLATE LATIN_CI
);

-- Failed statement batches. SQL keeps the whole batch, which can be long: TEXT.
CREATE TABLE AUX_ERR (
    Proceso     VARCHAR(50)  COLLATE LATIN_CI,
    Fecha       DATETIME,
    Error       INT,
    Descripcion VARCHAR(250) COLLATE LATIN_CI,
    SQL         TEXT         COLLATE LATIN_CI,
    PC          VARCHAR(50)  COLLATE LATIN_CI,
    Usuario     VARCHAR(50)  COLLATE LATIN_CI
);

------------------------------------------------------------------------------------
-- Cash registers, points of sale and other shared tables
------------------------------------------------------------------------------------

-- Register codes are right-aligned in four characters ('   1').
CREATE TABLE V_TA_Cajas (
    IDCAJAS     VARCHAR(4)  COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(50) COLLATE LATIN_CI
);

CREATE TABLE V_TA_TPV (
    CODIGO              VARCHAR(10)  COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION         VARCHAR(50)  COLLATE LATIN_CI,
    SERVER              VARCHAR(100) COLLATE LATIN_CI,
    DBNAME              VARCHAR(100) COLLATE LATIN_CI,
    CONECTADO           BIT DEFAULT 0,
    ULTIMA_DETECCION    DATETIME,
    PEND_CLIENTES       BIT DEFAULT 0,
    PEND_PROVEEDORES    BIT DEFAULT 0,
    PEND_TABLAS         BIT DEFAULT 0,
    PEND_ARTICULOS      BIT DEFAULT 0,
    PEND_PRECIOS        BIT DEFAULT 0,
    OL_ExceptoArticulos BIT DEFAULT 0,
    OL_ExceptoPrecios   BIT DEFAULT 0,
    OL_ExceptoCuentas   BIT DEFAULT 0
);

-- Missing-stock reports made from the article lookup.
CREATE TABLE V_MV_FALTANTES (
    FechaHora   DATETIME,
    IdArticulo  VARCHAR(25)  COLLATE LATIN_CI,
    Descripcion VARCHAR(100) COLLATE LATIN_CI,
    Usuario     VARCHAR(50)  COLLATE LATIN_CI
);

CREATE TABLE V_TA_DEPOSITO (
    IDDEPOSITO      VARCHAR(4)  COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION     VARCHAR(50) COLLATE LATIN_CI,
    UNIDADNEGOCIO   VARCHAR(4)  COLLATE LATIN_CI
);

-- Family tree: the hierarchy follows from the length of the code.
CREATE TABLE V_TA_FAMILIAS (
    IDFAMILIA   VARCHAR(20) COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(50) COLLATE LATIN_CI
);

-- Daily accumulations per account (and per cost centre).
CREATE TABLE AC_CUENTASDIARIO (
    CUENTA  VARCHAR(15) COLLATE LATIN_CI NOT NULL,
    FECHA   DATETIME NOT NULL,
    DEBE    MONEY DEFAULT 0,
    HABER   MONEY DEFAULT 0,
    PRIMARY KEY (CUENTA, FECHA)
);

CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
    CUENTA  VARCHAR(15) COLLATE LATIN_CI NOT NULL,
    CCOSTO  VARCHAR(15) COLLATE LATIN_CI NOT NULL,
    FECHA   DATETIME NOT NULL,
    DEBE    MONEY DEFAULT 0,
    HABER   MONEY DEFAULT 0,
    PRIMARY KEY (CUENTA, CCOSTO, FECHA)
);

------------------------------------------------------------------------------------
-- Chart of accounts, fiscal years, sub-journals and voucher types
------------------------------------------------------------------------------------

-- Codes have no separators: the configured widths DIGITOS_* split them into six
-- levels. TITULO marks heading accounts, which take no postings.
CREATE TABLE MA_CUENTAS (
    CODIGO          VARCHAR(15) COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION     VARCHAR(50) COLLATE LATIN_CI,
    TITULO          BIT DEFAULT 0,
    DADA_DE_BAJA    BIT DEFAULT 0,
    BIENES          BIT DEFAULT 0,
    AJUSTE          BIT DEFAULT 0,
    -- Depreciation accounts of a fixed-asset account (BIENES 1): the year's and the accumulated.
    CODIGO_DEPREC_EJERCICIO VARCHAR(15) COLLATE LATIN_CI,
    CODIGO_DEPREC_ACUMULADA VARCHAR(15) COLLATE LATIN_CI,
    -- View type of the account's additional data ("CL" customer, "PR" supplier); blank:
    -- the account carries none.
    TIPOVISTA       VARCHAR(4) COLLATE LATIN_CI
);

-- Means of payment of an account ("EF", "CH", "DB", "TJ"; NULL: none) and its optional
-- short code. A view type (TIPOVISTA) "BC" with "CH" or "DB": the account issues the
-- company's own cheques.
ALTER TABLE MA_CUENTAS ADD COLUMN MedioDePago VARCHAR(2) COLLATE LATIN_CI;
ALTER TABLE MA_CUENTAS ADD COLUMN CodigoOpcional VARCHAR(10) COLLATE LATIN_CI;

-- Additional data of an account, one row per account. Columns beginning "P_" are the
-- company's own (the demo's three); the window shows and writes them in a grid. The two
-- stamps are texts "dd/mm/yy hh:mm".
CREATE TABLE MA_CUENTASADIC (
    CODIGO           VARCHAR(15) COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    CONTACTO         VARCHAR(30) COLLATE LATIN_CI,
    CALLE            VARCHAR(30) COLLATE LATIN_CI,
    NUMERO           VARCHAR(6)  COLLATE LATIN_CI,
    PISO             VARCHAR(2)  COLLATE LATIN_CI,
    DEPARTAMENTO     VARCHAR(2)  COLLATE LATIN_CI,
    CPOSTAL          VARCHAR(10) COLLATE LATIN_CI,
    LOCALIDAD        VARCHAR(30) COLLATE LATIN_CI,
    PROVINCIA        VARCHAR(4)  COLLATE LATIN_CI,
    PAIS             VARCHAR(4)  COLLATE LATIN_CI,
    TELEFONO         VARCHAR(20) COLLATE LATIN_CI,
    DOCUMENTO_TIPO   VARCHAR(50) COLLATE LATIN_CI,
    NUMERO_DOCUMENTO VARCHAR(13) COLLATE LATIN_CI,
    IVA              VARCHAR(4)  COLLATE LATIN_CI,
    OBSERVACIONES    VARCHAR(50) COLLATE LATIN_CI,
    FAX              VARCHAR(20) COLLATE LATIN_CI,
    MAIL             VARCHAR(20) COLLATE LATIN_CI,
    IDCOND_CPRA_VTA  VARCHAR(4)  COLLATE LATIN_CI,
    LIMITE_CREDITO   MONEY,
    IDCATEGORIA      VARCHAR(4)  COLLATE LATIN_CI,
    IDMOTIVOVTA      VARCHAR(4)  COLLATE LATIN_CI,
    IDMOTIVOCPRA     VARCHAR(4)  COLLATE LATIN_CI,
    IDVENDEDOR       VARCHAR(4)  COLLATE LATIN_CI,
    IDLISTA          VARCHAR(4)  COLLATE LATIN_CI,
    CLASE            VARCHAR(4)  COLLATE LATIN_CI,
    FECHAHORA_GRABACION    VARCHAR(14) COLLATE LATIN_CI,
    FECHAHORA_MODIFICACION VARCHAR(14) COLLATE LATIN_CI,
    P_RUBRO          VARCHAR(20) COLLATE LATIN_CI,
    P_CUPO           NUMERIC,
    P_ALTA           DATETIME
);

-- Account ranges that carry additional data, and the view each range applies: a view
-- lists (CAMPO) the optional commercial fields it shows.
CREATE TABLE TA_RANGOS_DATOS_ADIC (
    [CUENTA-DESDE]  VARCHAR(15) COLLATE LATIN_CI NOT NULL,
    [CUENTA-HASTA]  VARCHAR(15) COLLATE LATIN_CI NOT NULL,
    VISTA           VARCHAR(20) COLLATE LATIN_CI,
    DESCRIPCION     VARCHAR(50) COLLATE LATIN_CI
);
CREATE TABLE TA_VISTAS (
    NOMBRE          VARCHAR(20) COLLATE LATIN_CI NOT NULL,
    CAMPO           VARCHAR(50) COLLATE LATIN_CI NOT NULL,
    TIPOVISTA       VARCHAR(4)  COLLATE LATIN_CI
);

-- Code tables of the additional data's coded fields.
CREATE TABLE TA_ESTADOS       (CODIGO VARCHAR(4) COLLATE LATIN_CI NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(50) COLLATE LATIN_CI);
CREATE TABLE TA_PAISES        (CODIGO VARCHAR(4) COLLATE LATIN_CI NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(50) COLLATE LATIN_CI);
CREATE TABLE TA_TIPODOCUMENTO (CODIGO VARCHAR(4) COLLATE LATIN_CI NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(50) COLLATE LATIN_CI);
CREATE TABLE TA_CONDIVA       (CODIGO VARCHAR(4) COLLATE LATIN_CI NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(50) COLLATE LATIN_CI);
CREATE TABLE V_TA_CPRA_VTA    (IDCOND_CPRA_VTA VARCHAR(4) COLLATE LATIN_CI NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(50) COLLATE LATIN_CI);
CREATE TABLE V_TA_CATEGORIA   (IDCATEGORIA VARCHAR(4) COLLATE LATIN_CI NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(50) COLLATE LATIN_CI);
CREATE TABLE V_TA_MOTIVOVTA   (IDMOTIVOVTA VARCHAR(4) COLLATE LATIN_CI NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(50) COLLATE LATIN_CI);
CREATE TABLE V_TA_MOTIVOCPRA  (IDMOTIVOCPRA VARCHAR(4) COLLATE LATIN_CI NOT NULL PRIMARY KEY, DESCRIPCION VARCHAR(50) COLLATE LATIN_CI);
CREATE TABLE V_TA_VENDEDORES  (IDVENDEDOR VARCHAR(4) COLLATE LATIN_CI NOT NULL PRIMARY KEY, NOMBRE VARCHAR(50) COLLATE LATIN_CI);
CREATE TABLE V_MA_PRECIOSCAB  (IDLISTA VARCHAR(4) COLLATE LATIN_CI NOT NULL PRIMARY KEY, TIPOLISTA VARCHAR(4) COLLATE LATIN_CI, DESCRIPCION VARCHAR(50) COLLATE LATIN_CI);

-- Fixed assets and their events: numeric codes, the next one is the largest plus one.
-- An asset is live while FECHA_BAJA is NULL. Porcentaje is the rate as text ("05.00").
CREATE TABLE MA_BIENES (
    CODIGO              INT NOT NULL PRIMARY KEY,
    CUENTA_CONTABLE     VARCHAR(15)  COLLATE LATIN_CI,
    CUENTA_EJERCICIO    VARCHAR(15)  COLLATE LATIN_CI,
    CUENTA_ACUMULADA    VARCHAR(15)  COLLATE LATIN_CI,
    SERIE               VARCHAR(250) COLLATE LATIN_CI,
    FECHA_COMPRA        DATETIME,
    COSTO               MONEY,
    VIDA_UTIL           INT,
    PORCENTAJE          VARCHAR(6)   COLLATE LATIN_CI,
    UBICACION           VARCHAR(250) COLLATE LATIN_CI,
    AFECTA              VARCHAR(250) COLLATE LATIN_CI,
    DESCRIPCION         VARCHAR(250) COLLATE LATIN_CI,
    PERIODO             SMALLINT,
    VALOR_RECUPERO      MONEY,
    PERIODO_TIEMPO      INT,
    UNEGOCIO            VARCHAR(4)   COLLATE LATIN_CI,
    VALOR_RESIDUAL      MONEY,
    FECHA_REVALUACION   DATETIME,
    IMPORTE             MONEY,
    FECHA_BAJA          DATETIME,
    MOTIVO              VARCHAR(250) COLLATE LATIN_CI
);

-- Improvements of an asset (ID 1, 2, ... per asset); an improvement saved by the
-- register names no journal entry (MES_OPERATIVO and NRO_ASIENTO 0).
CREATE TABLE MA_BIENES_NOVEDADES (
    CODIGO          INT NOT NULL,
    ID              INT NOT NULL,
    FECHA           DATETIME,
    COSTO           MONEY,
    VALOR_RECUPERO  MONEY,
    DESCRIPCION     VARCHAR(250) COLLATE LATIN_CI,
    VIDA_UTIL       INT,
    PORCENTAJE      FLOAT,
    PERIODO         SMALLINT,
    MES_OPERATIVO   TINYINT,
    TIPO_REG        VARCHAR(4)   COLLATE LATIN_CI,
    NRO_ASIENTO     INT,
    PRIMARY KEY (CODIGO, ID)
);

-- Depreciation of an asset (ID 0) or of one of its improvements per fiscal year.
CREATE TABLE MV_CALCULO_BIENES (
    CODIGO              INT NOT NULL,
    ID                  INT NOT NULL,
    PERIODO             SMALLINT NOT NULL,
    CUENTA              VARCHAR(15) COLLATE LATIN_CI,
    FECHA_CIERRE        DATETIME,
    PERIODO_DE_CALCULO  INT,
    CA_VC               FLOAT,
    COSTO               MONEY,
    COEFICIENTE         FLOAT,
    VALOR_RECUPERO      MONEY,
    PORCENTAJE_DEP      FLOAT,
    DEP_EJERCICIO       MONEY,
    DEP_ACUMULADA       MONEY,
    PRIMARY KEY (CODIGO, ID, PERIODO)
);

-- Business units, codes right-aligned in four characters ('   1').
CREATE TABLE V_TA_UNIDADNEGOCIO (
    CODIGO      VARCHAR(4)  COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(50) COLLATE LATIN_CI
);

-- Fiscal years: PERIODO is the fiscal-year number.
CREATE TABLE MV_EJERCICIOS (
    PERIODO         SMALLINT NOT NULL PRIMARY KEY,
    DESCRIPCION     VARCHAR(50) COLLATE LATIN_CI,
    [Fecha Desde]   DATETIME,
    [Fecha Hasta]   DATETIME,
    CERRADO         BIT DEFAULT 0,
    CANCELACION     BIT DEFAULT 0,
    CIERRE          BIT DEFAULT 0
);

-- PERIODICIDAD 'D': one summary per day. PORCPTES: one summary per voucher type.
CREATE TABLE MA_SUBDIARIOS (
    CODIGO          VARCHAR(4)  COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION     VARCHAR(50) COLLATE LATIN_CI,
    PERIODICIDAD    VARCHAR(1)  COLLATE LATIN_CI,
    PORCPTES        BIT DEFAULT 0
);

-- Voucher types. For each letter X of LETRAS: default branch, last number issued and
-- number range (X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA). One code may
-- have several voucher books and business units.
CREATE TABLE TA_COMPROBANTES (
    CODIGO              VARCHAR(4)  COLLATE LATIN_CI NOT NULL,
    UNEGOCIO            VARCHAR(4)  COLLATE LATIN_CI NOT NULL DEFAULT '   1',
    TALONARIO           SMALLINT NOT NULL DEFAULT 1,
    DESCRIPCION         VARCHAR(50) COLLATE LATIN_CI,
    LETRAS              VARCHAR(7)  COLLATE LATIN_CI,
    MODIFICANUMERACION  VARCHAR(10) COLLATE LATIN_CI,
    A_SUC_DEFAULT VARCHAR(4) COLLATE LATIN_CI, A_ULTIMO_NRO INT, A_NRO_DESDE INT, A_NRO_HASTA INT,
    B_SUC_DEFAULT VARCHAR(4) COLLATE LATIN_CI, B_ULTIMO_NRO INT, B_NRO_DESDE INT, B_NRO_HASTA INT,
    C_SUC_DEFAULT VARCHAR(4) COLLATE LATIN_CI, C_ULTIMO_NRO INT, C_NRO_DESDE INT, C_NRO_HASTA INT,
    X_SUC_DEFAULT VARCHAR(4) COLLATE LATIN_CI, X_ULTIMO_NRO INT, X_NRO_DESDE INT, X_NRO_HASTA INT,
    E_SUC_DEFAULT VARCHAR(4) COLLATE LATIN_CI, E_ULTIMO_NRO INT, E_NRO_DESDE INT, E_NRO_HASTA INT,
    M_SUC_DEFAULT VARCHAR(4) COLLATE LATIN_CI, M_ULTIMO_NRO INT, M_NRO_DESDE INT, M_NRO_HASTA INT,
    R_SUC_DEFAULT VARCHAR(4) COLLATE LATIN_CI, R_ULTIMO_NRO INT, R_NRO_DESDE INT, R_NRO_HASTA INT,
    PRIMARY KEY (CODIGO, UNEGOCIO, TALONARIO)
);

CREATE VIEW V_TA_CPTE AS SELECT * FROM TA_COMPROBANTES;
-- The lookup by table name reads voucher types through this one.
CREATE VIEW VT_TA_Cpte AS SELECT * FROM TA_COMPROBANTES;

-- Which voucher types belong to which sub-journal.
CREATE TABLE MA_SUBDIARIOSCOMPROBANTES (
    SUBDIARIO   VARCHAR(4) COLLATE LATIN_CI NOT NULL,
    TC          VARCHAR(4) COLLATE LATIN_CI NOT NULL,
    PRIMARY KEY (SUBDIARIO, TC)
);

CREATE VIEW VT_MA_SUBDIARIOCOMPROBANTES AS
    SELECT SUBDIARIO, TC FROM MA_SUBDIARIOSCOMPROBANTES;

------------------------------------------------------------------------------------
-- Journal movements and summary control records
------------------------------------------------------------------------------------

-- One row per line of an entry. An entry is PERIODO, MES_OPERATIVO, [NUMERO ASIENTO]
-- and TIPO_REG (the sub-journal code, or char(255)||'RS' for summary entries).
-- CONTABILIZADO holds the number of the summary that condensed the movement (NULL or 0:
-- not summarised). PERIODO is text: the suite compares it quoted and trimmed.
CREATE TABLE MV_ASIENTOS (
    PERIODO             VARCHAR(4)   COLLATE LATIN_CI,
    MES_OPERATIVO       TINYINT,
    [NUMERO ASIENTO]    INT,
    TIPO_REG            VARCHAR(4)   COLLATE LATIN_CI,
    FECHA               DATETIME,
    FECHASUBDIARIO      DATETIME,
    TC                  VARCHAR(4)   COLLATE LATIN_CI,
    SUCURSAL            VARCHAR(4)   COLLATE LATIN_CI,
    NUMERO              VARCHAR(8)   COLLATE LATIN_CI,
    LETRA               CHAR(1)      COLLATE LATIN_CI,
    CABCUENTA           VARCHAR(15)  COLLATE LATIN_CI,
    CABIMPORTE          MONEY,
    SECUENCIA           SMALLINT,
    CUENTA              VARCHAR(15)  COLLATE LATIN_CI,
    [DEBE-HABER]        CHAR(1)      COLLATE LATIN_CI,
    IMPORTE             MONEY,
    MONEDA              VARCHAR(4)   COLLATE LATIN_CI,
    IDCAJAS             VARCHAR(4)   COLLATE LATIN_CI,
    UNEGOCIO            VARCHAR(4)   COLLATE LATIN_CI,
    DETALLE             VARCHAR(200) COLLATE LATIN_CI,
    ESRESUMEN           BIT DEFAULT 0,
    CONTABILIZADO       INT,
    ESAJUSTE            BIT DEFAULT 0,
    AJUSTE_HASTA        DATETIME,
    FECHAHORA_GRABACION DATETIME
);

-- The cheque of a line: series "-" number, and the bank code right-aligned in 4.
ALTER TABLE MV_ASIENTOS ADD COLUMN NroComprobanteBancario VARCHAR(30) COLLATE LATIN_CI;
ALTER TABLE MV_ASIENTOS ADD COLUMN IdBanco VARCHAR(4) COLLATE LATIN_CI;

-- A line is never written twice: one entry and voucher do not repeat a sequence.
-- This also refuses a second summary written under a number already used.
CREATE UNIQUE INDEX UX_MV_ASIENTOS_RENGLON ON MV_ASIENTOS
    (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, TC, SUCURSAL, NUMERO, LETRA, SECUENCIA);

-- A sub-journal is read by voucher type and dates (preview and stamp).
CREATE INDEX IX_MV_ASIENTOS_TC_FECHA ON MV_ASIENTOS (TC, FECHA);

-- The sub-journal report reads each entry's lines by number and month (its other
-- conditions wrap their columns in functions, which no index serves).
CREATE INDEX IX_MV_ASIENTOS_NUMERO_MES ON MV_ASIENTOS ([NUMERO ASIENTO], MES_OPERATIVO);

-- The next entry number is the highest of the month's summaries (or entries of one
-- register): one seek per register type, however many movements the month holds.
CREATE INDEX IX_MV_ASIENTOS_ULTIMO_NUMERO ON MV_ASIENTOS
    (PERIODO, MES_OPERATIVO, TIPO_REG, [NUMERO ASIENTO]);

-- One row per written summary entry (a counter-entry has none). ANULADO is left to
-- its default 0 on writing and set to 1 by the counter-entry. TC only for sub-journals
-- summarised per voucher type. SUBDIARIO holds a code of MA_SUBDIARIOS, declared as wide
-- (the number lookup sizes its column by it).
CREATE TABLE MV_CONTROL_AS_RES (
    SUBDIARIO       VARCHAR(4)   COLLATE LATIN_CI NOT NULL,
    MES_OPERATIVO   TINYINT NOT NULL,
    PERIODO         SMALLINT NOT NULL,
    ID              INT NOT NULL,
    FECHA_DESDE     DATETIME,
    FECHA_HASTA     DATETIME,
    RESPONSABLE     VARCHAR(200) COLLATE LATIN_CI,
    FECHA_ALTA      DATETIME,
    TC              VARCHAR(4)   COLLATE LATIN_CI,
    ANULADO         BIT DEFAULT 0
);

CREATE UNIQUE INDEX UX_MV_CONTROL_AS_RES ON MV_CONTROL_AS_RES
    (SUBDIARIO, PERIODO, MES_OPERATIVO, ID);

-- A movement's stamp names its summary by number, month and fiscal year: one seek tells
-- whether that summary still exists.
CREATE INDEX IX_MV_CONTROL_AS_RES_NUMERO ON MV_CONTROL_AS_RES (ID, MES_OPERATIVO, PERIODO);

-- The summaries sharing a day with a new one, and the last of a month, are found among
-- those ending on or after its start: a seek, not a read of every summary of every year.
CREATE INDEX IX_MV_CONTROL_AS_RES_FECHAS ON MV_CONTROL_AS_RES (FECHA_HASTA, FECHA_DESDE);

-- Work table of the sub-journal report, rows of all users (each run replaces only its
-- user's rows). Row n pairs an entry's n-th debit line (_D) with its n-th credit (_H).
CREATE TABLE AUX_SUBDIARIOS (
    USUARIO         VARCHAR(50)  COLLATE LATIN_CI,
    PERIODO         SMALLINT,
    MES_OPERATIVO   TINYINT,
    [NUMERO ASIENTO] INT,
    FECHA           DATETIME,
    TC              VARCHAR(4)   COLLATE LATIN_CI,
    SUCURSAL        VARCHAR(4)   COLLATE LATIN_CI,
    NUMERO          VARCHAR(8)   COLLATE LATIN_CI,
    LETRA           CHAR(1)      COLLATE LATIN_CI,
    CABIMPORTE      MONEY,
    CUENTA_D        VARCHAR(15)  COLLATE LATIN_CI,
    DESCRIPCION_D   VARCHAR(50)  COLLATE LATIN_CI,
    IMPORTE_D       MONEY,
    CONCEPTO        VARCHAR(200) COLLATE LATIN_CI,
    CUENTA_H        VARCHAR(15)  COLLATE LATIN_CI,
    DESCRIPCION_H   VARCHAR(50)  COLLATE LATIN_CI,
    IMPORTE_H       MONEY
);

CREATE INDEX IX_AUX_SUBDIARIOS_USUARIO ON AUX_SUBDIARIOS (USUARIO);

------------------------------------------------------------------------------------
-- Secured views: what a user who is not an administrator reads. No filter is defined
-- for them, so each shows every row and column of its table.
------------------------------------------------------------------------------------

CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS;
CREATE VIEW SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_DEPOSITO;
CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS;
CREATE VIEW SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS;
CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_Cajas;
CREATE VIEW SS_AC_CUENTASDIARIO AS SELECT * FROM AC_CUENTASDIARIO;
-- The secured name has an underscore between CUENTAS and DIARIO, the table has not.
CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT * FROM AC_CUENTASDIARIO_CCOSTO;

-- Cost centres and positions: the tree lookup verifies chosen codes in them.
CREATE TABLE TA_CCOSTO (
    CODIGO      VARCHAR(15) COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(50) COLLATE LATIN_CI
);

CREATE TABLE MA_POSICIONES (
    IDPOSICION  VARCHAR(15) COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(50) COLLATE LATIN_CI
);

------------------------------------------------------------------------------------
-- Banks, cheques and currencies of the journal-line dialogs. The suite's cheque views
-- are plain tables here. Bank codes are right-aligned in 4 characters; cheque numbers
-- are series "-" number.
------------------------------------------------------------------------------------

CREATE TABLE V_TA_BANCOS (
    IDBANCO     VARCHAR(4)  COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(50) COLLATE LATIN_CI
);

-- Enabled cheque books: numbers Numero_Desde to Numero_Hasta, both inclusive.
CREATE TABLE V_TA_CTRL_CHEQUERAS (
    IDBANCO         VARCHAR(4) COLLATE LATIN_CI NOT NULL,
    SERIE           VARCHAR(1) COLLATE LATIN_CI NOT NULL,
    TALONARIO       SMALLINT NOT NULL,
    Numero_Desde    INT,
    Numero_Hasta    INT,
    PRIMARY KEY (IDBANCO, SERIE, TALONARIO)
);

-- Own cheques already signed, by issuing account.
CREATE TABLE V_ChequesFirmados (
    CUENTA                  VARCHAR(15) COLLATE LATIN_CI NOT NULL,
    NroComprobanteBancario  VARCHAR(30) COLLATE LATIN_CI NOT NULL
);

-- Cheques held in portfolio, with the voucher that received them (TC, and Sucursal,
-- Numero and Letra, which join into the 13-character voucher identity).
CREATE TABLE V_ChequesEnCartera (
    IdBanco                 VARCHAR(4)  COLLATE LATIN_CI NOT NULL,
    NroComprobanteBancario  VARCHAR(30) COLLATE LATIN_CI NOT NULL,
    Importe                 MONEY,
    Vencimiento             DATETIME,
    Clearing                SMALLINT,
    ChPropio                BIT DEFAULT 0,
    Cuenta                  VARCHAR(15) COLLATE LATIN_CI,
    TC                      VARCHAR(4)  COLLATE LATIN_CI,
    Sucursal                VARCHAR(4)  COLLATE LATIN_CI,
    Numero                  VARCHAR(8)  COLLATE LATIN_CI,
    Letra                   CHAR(1)     COLLATE LATIN_CI
);

-- Currencies; MONEDAn of a rate row is the rate of the n-th currency in CODIGO order.
CREATE TABLE TA_MONEDAS (
    CODIGO      VARCHAR(4)  COLLATE LATIN_CI NOT NULL PRIMARY KEY,
    DESCRIPCION VARCHAR(50) COLLATE LATIN_CI
);

CREATE TABLE TA_COTIZACION (
    ID          INTEGER PRIMARY KEY,
    FECHA_HORA  DATETIME NOT NULL,
    MONEDA1     MONEY,
    MONEDA2     MONEY,
    MONEDA3     MONEY
);
