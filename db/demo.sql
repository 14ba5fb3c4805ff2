-- Demo data: a small trading company, fiscal years 2025 and 2026 (2023 and 2024 closed),
-- a few fixed assets, journal movements
-- from October 2025 to March 2026 in four sub-journals, and a few summary entries
-- already written in January 2026.
--
-- Deterministic: amounts, accounts and counts come from arithmetic on row numbers
-- (no random(), no current date), so every run builds the same database.
-- Amounts are computed in whole cents and divided by 100 only when stored, so every
-- voucher balances to the cent.

------------------------------------------------------------------------------------
-- Configuration
------------------------------------------------------------------------------------

INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, valoraux) VALUES
    ('PERIODO', '2026', NULL),
    -- Account-code level widths 1, 1, 2, 2, 2, 3: codes of 1, 2, 4, 6, 8 and 11
    -- characters. A summary condenses 8- and 11-character codes to 6.
    ('DIGITOS_CAPITULO', '1', NULL),
    ('DIGITOS_SUBCAPITULO', '1', NULL),
    ('DIGITOS_RUBRO', '2', NULL),
    ('DIGITOS_SUBRUBRO', '2', NULL),
    ('DIGITOS_CUENTA', '2', NULL),
    ('DIGITOS_SUBCUENTA', '3', NULL),
    ('ESCRIBE_SOLO_MAYUSCULAS', 'SI', NULL),
    ('SS_BloqueoActivo', 'NO', NULL),
    ('SS_CONFIDENCIALIDAD', 'NO', NULL),
    -- Operative dates are read as the user types dates: day/month/year.
    ('FECHAOPERDESDE', '01/01/2025', NULL),
    ('FECHAOPERHASTA', '31/12/2026', NULL),
    -- VAT condition 1: the company issues letters A and B.
    ('CONDIVA', '1', NULL);

------------------------------------------------------------------------------------
-- Users and task rights: "demo" is an administrator, "operador" is not. Both may run
-- the program, whose executable name the menu entry's PROCESO contains.
------------------------------------------------------------------------------------

INSERT INTO TA_USUARIOS (NOMBRE, GRUPO, ADMINISTRADOR, UNEGOCIO) VALUES
    ('demo', 'ADMINISTRADORES', 1, '   1'),
    ('operador', 'CONTABLES', 0, '   1');

INSERT INTO TA_MENU (MENU, CLAVE, NOMBRE, PROCESO) VALUES
    ('CONTABILIDAD', 'CT_ASIENTO_RESUMEN', 'Asiento Resumen de Subdiarios', 'asiento-resumen');

INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES
    ('demo', 'CONTABILIDAD', 'CT_ASIENTO_RESUMEN'),
    ('operador', 'CONTABILIDAD', 'CT_ASIENTO_RESUMEN');

-- The fixed-asset register's initial load is a program of its own.
INSERT INTO TA_MENU (MENU, CLAVE, NOMBRE, PROCESO) VALUES
    ('CONTABILIDAD', 'CT_BIENES_DE_USO', 'Carga Inicial de Bienes de Uso', 'bienes-de-uso');
INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES
    ('demo', 'CONTABILIDAD', 'CT_BIENES_DE_USO'),
    ('operador', 'CONTABILIDAD', 'CT_BIENES_DE_USO');

INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION) VALUES ('   1', 'CAJA PRINCIPAL');

-- The account additional-data window is a program of its own. Customers take price
-- class 1, suppliers class 2.
INSERT INTO TA_MENU (MENU, CLAVE, NOMBRE, PROCESO) VALUES
    ('CONTABILIDAD', 'CT_DATOS_ADICIONALES', 'Plan de Cuentas - Datos Adicionales', 'datos-adicionales');
INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES
    ('demo', 'CONTABILIDAD', 'CT_DATOS_ADICIONALES'),
    ('operador', 'CONTABILIDAD', 'CT_DATOS_ADICIONALES');
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, valoraux) VALUES
    ('USADATOSADIC', 'SI', NULL),
    ('ClaseDePrecioDefault', '1', NULL),
    ('ClaseDePrecioDefaultCompras', '2', NULL);

-- Account changes are replicated to point of sale PV01 and to the group database, both
-- SQLite files beside this one (scripts/demo makes them); PV02 is not connected.
INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, SERVER, DBNAME, CONECTADO) VALUES
    ('PV01', 'PUNTO DE VENTA 01', '', 'pv01.db', 1),
    ('PV02', 'PUNTO DE VENTA 02', '', 'pv02.db', 0);
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, valoraux) VALUES
    ('GRP_Deshabilitado', '0', NULL),
    ('GRP_Tablas', NULL, '|MA_CUENTAS|MA_CUENTASADIC|'),
    ('GRP_Tipos', '110', NULL),
    ('GRP_Server', '', NULL),
    ('GRP_Base', 'grupo.db', NULL);

------------------------------------------------------------------------------------
-- Fiscal years (calendar years, both open)
------------------------------------------------------------------------------------

INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [Fecha Desde], [Fecha Hasta], CERRADO, CANCELACION, CIERRE) VALUES
    (2025, 'EJERCICIO 2025', '2025-01-01', '2025-12-31', 0, 0, 0),
    (2026, 'EJERCICIO 2026', '2026-01-01', '2026-12-31', 0, 0, 0);

-- Earlier fiscal years, closed: fixed assets bought in them carry their depreciation.
INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [Fecha Desde], [Fecha Hasta], CERRADO, CANCELACION, CIERRE) VALUES
    (2023, 'EJERCICIO 2023', '2023-01-01', '2023-12-31', 1, 0, 1),
    (2024, 'EJERCICIO 2024', '2024-01-01', '2024-12-31', 1, 0, 1);

------------------------------------------------------------------------------------
-- Chart of accounts. Every level has its own row so that a condensed code always has
-- a description. Headings (TITULO 1) take no postings, most postings go to the
-- 11-character level, a few to 8-character accounts without sub-accounts.
------------------------------------------------------------------------------------

INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, DADA_DE_BAJA, BIENES, AJUSTE) VALUES
    ('1',           'ACTIVO',                               1, 0, 0, 0),
    ('11',          'ACTIVO CORRIENTE',                     1, 0, 0, 0),
    ('1101',        'CAJA Y BANCOS',                        1, 0, 0, 0),
    ('110101',      'CAJA',                                 1, 0, 0, 0),
    ('11010101',    'CAJA EN PESOS',                        1, 0, 0, 0),
    ('11010101001', 'CAJA PRINCIPAL',                       0, 0, 0, 0),
    ('11010101002', 'FONDO FIJO',                           0, 0, 0, 0),
    ('110102',      'BANCOS',                               1, 0, 0, 0),
    ('11010201',    'BANCOS CUENTA CORRIENTE',              1, 0, 0, 0),
    ('11010201001', 'BANCO NACION CTA. CTE.',               0, 0, 0, 0),
    ('11010201002', 'BANCO PROVINCIA CTA. CTE.',            0, 0, 0, 0),
    ('1102',        'CREDITOS POR VENTAS',                  1, 0, 0, 0),
    ('110201',      'DEUDORES POR VENTAS',                  1, 0, 0, 0),
    ('11020101',    'DEUDORES COMUNES',                     1, 0, 0, 0),
    ('11020101001', 'CLIENTES CAPITAL',                     0, 0, 0, 0),
    ('11020101002', 'CLIENTES INTERIOR',                    0, 0, 0, 0),
    ('1103',        'OTROS CREDITOS',                       1, 0, 0, 0),
    ('110301',      'CREDITOS FISCALES',                    1, 0, 0, 0),
    ('11030101',    'IVA CREDITO FISCAL',                   1, 0, 0, 0),
    ('11030101001', 'IVA CREDITO FISCAL 21%',               0, 0, 0, 0),
    ('11030101002', 'IVA CREDITO FISCAL 10,5%',             0, 0, 0, 0),
    ('1104',        'BIENES DE CAMBIO',                     1, 0, 0, 0),
    ('110401',      'MERCADERIAS',                          1, 0, 0, 0),
    ('11040101',    'MERCADERIAS DE REVENTA',               1, 0, 0, 0),
    ('11040101001', 'MERCADERIAS EN DEPOSITO',              0, 0, 0, 0),
    ('12',          'ACTIVO NO CORRIENTE',                  1, 0, 0, 0),
    ('1201',        'BIENES DE USO',                        1, 0, 0, 0),
    ('120101',      'RODADOS',                              1, 0, 0, 0),
    ('12010101',    'RODADOS VALOR DE ORIGEN',              1, 0, 0, 0),
    ('12010101001', 'RODADOS',                              0, 0, 1, 1),
    ('2',           'PASIVO',                               1, 0, 0, 0),
    ('21',          'PASIVO CORRIENTE',                     1, 0, 0, 0),
    ('2101',        'DEUDAS COMERCIALES',                   1, 0, 0, 0),
    ('210101',      'PROVEEDORES',                          1, 0, 0, 0),
    ('21010101',    'PROVEEDORES LOCALES',                  1, 0, 0, 0),
    ('21010101001', 'PROVEEDORES DE MERCADERIAS',           0, 0, 0, 0),
    ('21010101002', 'PROVEEDORES DE SERVICIOS',             0, 0, 0, 0),
    ('2102',        'DEUDAS FISCALES',                      1, 0, 0, 0),
    ('210201',      'IVA A PAGAR',                          1, 0, 0, 0),
    ('21020101',    'IVA DEBITO FISCAL',                    1, 0, 0, 0),
    ('21020101001', 'IVA DEBITO FISCAL 21%',                0, 0, 0, 0),
    ('21020101002', 'IVA DEBITO FISCAL 10,5%',              0, 0, 0, 0),
    ('3',           'PATRIMONIO NETO',                      1, 0, 0, 0),
    ('31',          'CAPITAL',                              1, 0, 0, 0),
    ('3101',        'APORTES DE LOS PROPIETARIOS',          1, 0, 0, 0),
    ('310101',      'CAPITAL SOCIAL',                       1, 0, 0, 0),
    ('31010101',    'CAPITAL SUSCRIPTO',                    0, 0, 0, 1),
    ('4',           'INGRESOS',                             1, 0, 0, 0),
    ('41',          'VENTAS',                               1, 0, 0, 0),
    ('4101',        'VENTAS DE MERCADERIAS',                1, 0, 0, 0),
    ('410101',      'VENTAS MERCADO INTERNO',               1, 0, 0, 0),
    ('41010101',    'VENTAS GRAVADAS',                      1, 0, 0, 0),
    ('41010101001', 'VENTAS DE CONTADO',                    0, 0, 0, 0),
    ('41010101002', 'VENTAS EN CUENTA CORRIENTE',           0, 0, 0, 0),
    ('5',           'EGRESOS',                              1, 0, 0, 0),
    ('51',          'COSTO DE VENTAS',                      1, 0, 0, 0),
    ('5101',        'COMPRAS',                              1, 0, 0, 0),
    ('510101',      'COMPRAS DE MERCADERIAS',               1, 0, 0, 0),
    ('51010101',    'COMPRAS MERCADO INTERNO',              1, 0, 0, 0),
    ('51010101001', 'COMPRAS DE MERCADERIAS',               0, 0, 0, 0),
    ('52',          'GASTOS',                               1, 0, 0, 0),
    ('5201',        'GASTOS DE ADMINISTRACION',             1, 0, 0, 0),
    ('520101',      'GASTOS GENERALES',                     1, 0, 0, 0),
    ('52010101',    'SERVICIOS',                            1, 0, 0, 0),
    ('52010101001', 'ENERGIA ELECTRICA',                    0, 0, 0, 0),
    ('52010101002', 'TELEFONIA E INTERNET',                 0, 0, 0, 0),
    ('52010101003', 'ALQUILERES',                           0, 0, 0, 0),
    ('52010102',    'IMPUESTOS Y TASAS',                    0, 0, 0, 0),
    -- Deactivated: no movement uses it.
    ('52010103',    'GASTOS VARIOS',                        0, 1, 0, 0),
    ('5202',        'GASTOS FINANCIEROS',                   1, 0, 0, 0),
    ('520201',      'GASTOS BANCARIOS',                     1, 0, 0, 0),
    ('52020101',    'COMISIONES Y GASTOS BANCARIOS',        1, 0, 0, 0),
    ('52020101001', 'COMISIONES BANCARIAS',                 0, 0, 0, 0),
    ('52020101002', 'IMPUESTO A LOS DEBITOS Y CREDITOS',    0, 0, 0, 0);

------------------------------------------------------------------------------------
-- Fixed assets: asset accounts (BIENES 1) with the accounts of the year's and of the
-- accumulated depreciation; a pick-up bought in 2023 with an improvement in 2025 and
-- its depreciation rows, three pieces of furniture, a disposed notebook and a server; two
-- business units.
------------------------------------------------------------------------------------

INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, DADA_DE_BAJA, BIENES, AJUSTE) VALUES
    ('120102',      'MUEBLES Y UTILES',                     1, 0, 0, 0),
    ('12010201',    'MUEBLES Y UTILES VALOR DE ORIGEN',     1, 0, 0, 0),
    ('12010201001', 'MUEBLES Y UTILES',                     0, 0, 1, 1),
    ('120103',      'EQUIPOS DE COMPUTACION',               1, 0, 0, 0),
    ('12010301',    'EQUIPOS DE COMPUTACION V. DE ORIGEN',  1, 0, 0, 0),
    ('12010301001', 'EQUIPOS DE COMPUTACION',               0, 0, 1, 1),
    ('1202',        'AMORTIZACIONES ACUMULADAS',            1, 0, 0, 0),
    ('120201',      'AMORT. ACUM. BIENES DE USO',           1, 0, 0, 0),
    ('12020101',    'AMORT. ACUM. BIENES DE USO',           1, 0, 0, 0),
    ('12020101001', 'AMORT. ACUM. RODADOS',                 0, 0, 0, 0),
    ('12020101002', 'AMORT. ACUM. MUEBLES Y UTILES',        0, 0, 0, 0),
    ('12020101003', 'AMORT. ACUM. EQUIPOS DE COMPUTACION',  0, 0, 0, 0),
    ('5203',        'AMORTIZACIONES',                       1, 0, 0, 0),
    ('520301',      'AMORTIZACIONES DEL EJERCICIO',         1, 0, 0, 0),
    ('52030101',    'AMORTIZACIONES BIENES DE USO',         1, 0, 0, 0),
    ('52030101001', 'AMORTIZACION RODADOS',                 0, 0, 0, 0),
    ('52030101002', 'AMORTIZACION MUEBLES Y UTILES',        0, 0, 0, 0),
    ('52030101003', 'AMORTIZACION EQUIPOS DE COMPUTACION',  0, 0, 0, 0);

UPDATE MA_CUENTAS SET CODIGO_DEPREC_EJERCICIO = '5203010100' || substr(CODIGO, 6, 1),
                      CODIGO_DEPREC_ACUMULADA = '1202010100' || substr(CODIGO, 6, 1)
WHERE BIENES = 1;

INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES
    ('   1', 'CASA CENTRAL'),
    ('   2', 'SUCURSAL ROSARIO');

INSERT INTO MA_BIENES (CODIGO, CUENTA_CONTABLE, CUENTA_EJERCICIO, CUENTA_ACUMULADA, SERIE,
        FECHA_COMPRA, COSTO, VIDA_UTIL, PORCENTAJE, UBICACION, AFECTA, DESCRIPCION, PERIODO,
        VALOR_RECUPERO, PERIODO_TIEMPO, UNEGOCIO, FECHA_BAJA, MOTIVO) VALUES
    (1, '12010101001', '52030101001', '12020101001', 'AB123CD', '2023-03-15', 18000000, 5, '20.00',
        'DEPOSITO', 'REPARTO', 'PICK-UP UTILITARIA', 2023, 0, 0, '   1', NULL, NULL),
    (2, '12010201001', '52030101002', '12020101002', 'MU-2024-01', '2024-02-01', 850000, 10, '10.00',
        'ADMINISTRACION', 'OFICINA', 'ESCRITORIOS Y SILLAS', 2024, 0, 0, '   1', NULL, NULL),
    (3, '12010301001', '52030101003', '12020101003', 'NB-5521', '2023-05-20', 1250000, 3, '33.33',
        'ADMINISTRACION', 'CONTADURIA', 'NOTEBOOK', 2023, 0, 0, '   1', '2025-08-31', 'ROBO'),
    (4, '12010301001', '52030101003', '12020101003', 'SRV-01', '2025-09-01', 4800000, 3, '33.33',
        'SALA DE SERVIDORES', 'SISTEMAS', 'SERVIDOR DE DATOS', 2025, 0, 0, '   2', NULL, NULL),
    (5, '12010201001', '52030101002', '12020101002', 'MU-2025-07', '2025-07-14', 420000, 10, '10.00',
        'ADMINISTRACION', 'RECEPCION', 'ARMARIO METALICO', 2025, 0, 0, '   1', NULL, NULL),
    (6, '12010201001', '52030101002', '12020101002', 'MU-2026-02', '2026-02-03', 315000, 10, '10.00',
        'SUCURSAL', 'ATENCION AL PUBLICO', 'MOSTRADOR', 2026, 0, 0, '   2', NULL, NULL);

INSERT INTO MA_BIENES_NOVEDADES (CODIGO, ID, FECHA, COSTO, VALOR_RECUPERO, DESCRIPCION, VIDA_UTIL,
        PORCENTAJE, PERIODO, MES_OPERATIVO, TIPO_REG, NRO_ASIENTO) VALUES
    (1, 1, '2025-06-10', 1200000, 0, 'EQUIPO DE GNC', 5, 20, 2025, 0, '', 0);

INSERT INTO MV_CALCULO_BIENES (CODIGO, ID, PERIODO, CUENTA, FECHA_CIERRE, PERIODO_DE_CALCULO, CA_VC,
        COSTO, COEFICIENTE, VALOR_RECUPERO, PORCENTAJE_DEP, DEP_EJERCICIO, DEP_ACUMULADA) VALUES
    (1, 0, 2023, '12010101001', NULL, 0, 0, 0, 0, NULL, 0, 0, 0),
    (1, 0, 2024, '12010101001', NULL, 0, 0, 0, 0, NULL, 0, 0, 0),
    (1, 0, 2025, '12010101001', '2024-12-31', 12, 18000000, 18000000, 1, 0, 20, 3600000, 7200000),
    (1, 1, 2025, '12010101001', '2024-12-31', 7, 1200000, 1200000, 1, NULL, 11.6666666666667, 140000, 140000);

------------------------------------------------------------------------------------
-- Sub-journals and voucher types. Codes are four characters long, so the suite's
-- trimmed and right-aligned (four-character) forms of a code are the same text.
------------------------------------------------------------------------------------

INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION, PERIODICIDAD, PORCPTES) VALUES
    ('VTAS', 'SUBDIARIO DE VENTAS', 'M', 0),
    ('CPRA', 'SUBDIARIO DE COMPRAS', 'M', 1),   -- one summary per voucher type
    ('CAJA', 'SUBDIARIO DE CAJA', 'D', 0),      -- one summary per day
    ('BANC', 'SUBDIARIO DE BANCOS', 'M', 0);

-- Own vouchers (FALSO: automatic numbering) have a number range per letter. Incoming
-- ones (purchases, bank slips) have none and keep the number the sender gave.
INSERT INTO TA_COMPROBANTES (CODIGO, UNEGOCIO, TALONARIO, DESCRIPCION, LETRAS, MODIFICANUMERACION,
        A_SUC_DEFAULT, A_ULTIMO_NRO, A_NRO_DESDE, A_NRO_HASTA,
        B_SUC_DEFAULT, B_ULTIMO_NRO, B_NRO_DESDE, B_NRO_HASTA,
        C_SUC_DEFAULT, C_ULTIMO_NRO, C_NRO_DESDE, C_NRO_HASTA,
        X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) VALUES
    ('FAVE', '   1', 1, 'FACTURA DE VENTA', 'AB', 'FALSO',
        '0001', 0, 1, 99999999, '0001', 0, 1, 99999999, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    ('NCVE', '   1', 1, 'NOTA DE CREDITO DE VENTA', 'AB', 'FALSO',
        '0001', 0, 1, 99999999, '0001', 0, 1, 99999999, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    ('FACO', '   1', 1, 'FACTURA DE COMPRA', 'AC', 'SI',
        '0000', 0, 0, 0, NULL, NULL, NULL, NULL, '0000', 0, 0, 0, NULL, NULL, NULL, NULL),
    ('NCCO', '   1', 1, 'NOTA DE CREDITO DE COMPRA', 'AC', 'SI',
        '0000', 0, 0, 0, NULL, NULL, NULL, NULL, '0000', 0, 0, 0, NULL, NULL, NULL, NULL),
    ('RECI', '   1', 1, 'RECIBO DE COBRANZA', 'X', 'FALSO',
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0001', 0, 1, 99999999),
    ('OPAG', '   1', 1, 'ORDEN DE PAGO', 'X', 'FALSO',
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0001', 0, 1, 99999999),
    ('DEPO', '   1', 1, 'BOLETA DE DEPOSITO', 'X', 'SI',
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0000', 0, 0, 0),
    ('NDBA', '   1', 1, 'NOTA DE DEBITO BANCARIA', 'X', 'SI',
        NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '0000', 0, 0, 0);

INSERT INTO MA_SUBDIARIOSCOMPROBANTES (SUBDIARIO, TC) VALUES
    ('VTAS', 'FAVE'), ('VTAS', 'NCVE'),
    ('CPRA', 'FACO'), ('CPRA', 'NCCO'),
    ('CAJA', 'RECI'), ('CAJA', 'OPAG'),
    ('BANC', 'DEPO'), ('BANC', 'NDBA');

------------------------------------------------------------------------------------
-- Vouchers. DEMO_CPTE (dropped at the end) holds one row per voucher with up to three
-- lines (account, side "D"/"H", amount in cents). N is unique per voucher and seeds
-- the arithmetic that varies types, letters, accounts and amounts.
------------------------------------------------------------------------------------

CREATE TABLE DEMO_CPTE (
    N INTEGER PRIMARY KEY,
    SUBDIARIO TEXT, TC TEXT, LETRA TEXT, SUCURSAL TEXT, FECHA TEXT, CABCUENTA TEXT,
    CTA1 TEXT, DH1 TEXT, IMP1 INTEGER,
    CTA2 TEXT, DH2 TEXT, IMP2 INTEGER,
    CTA3 TEXT, DH3 TEXT, IMP3 INTEGER,
    NUMERO TEXT, ASIENTO INTEGER
);

WITH RECURSIVE
    dias(d, fecha) AS (
        SELECT 0, '2025-10-01'
        UNION ALL
        SELECT d + 1, date(fecha, '+1 day') FROM dias WHERE fecha < '2026-03-31'),
    -- Monday to Friday only: weekends have no movements.
    habiles AS (SELECT d, fecha FROM dias WHERE strftime('%w', fecha) NOT IN ('0', '6')),
    huecos(s) AS (SELECT 0 UNION ALL SELECT s + 1 FROM huecos WHERE s < 3),
    -- x = 16 * day + 4 * slot + sub-journal: unique across all vouchers.
    base AS (SELECT d, fecha, s FROM habiles, huecos),

    -- Sales: 2 to 4 invoices a day, now and then a credit note.
    ventas0 AS (
        SELECT d * 16 + s * 4 AS x, fecha,
               CASE WHEN (d * 16 + s * 4) * 13 % 29 = 0 THEN 'NCVE' ELSE 'FAVE' END AS tc,
               20000 + (d * 16 + s * 4) * 7919 % 9973 * 173 AS neto
        FROM base WHERE s < 2 + d * 7919 % 3),
    ventas1 AS (
        SELECT x, fecha, tc, neto,
               CASE WHEN x * 7 % 5 = 0 THEN 'B' ELSE 'A' END AS letra,
               CASE WHEN x % 3 = 2 THEN '11020101002' ELSE '11020101001' END AS cliente,
               CASE WHEN x * 31 % 7 = 0 THEN '21020101002' ELSE '21020101001' END AS cta_iva,
               CASE WHEN x * 31 % 7 = 0 THEN (neto * 105 + 500) / 1000 ELSE (neto * 21 + 50) / 100 END AS iva
        FROM ventas0),
    ventas AS (
        SELECT x, 'VTAS' AS sub, tc, letra, '0001' AS suc, fecha, printf('C%04d', 1 + x * 17 % 40) AS cab,
               CASE tc WHEN 'FAVE' THEN cliente ELSE '41010101002' END AS c1,
               'D' AS dh1, CASE tc WHEN 'FAVE' THEN neto + iva ELSE neto END AS i1,
               CASE tc WHEN 'FAVE' THEN '41010101002' ELSE cta_iva END AS c2,
               CASE tc WHEN 'FAVE' THEN 'H' ELSE 'D' END AS dh2,
               CASE tc WHEN 'FAVE' THEN neto ELSE iva END AS i2,
               CASE tc WHEN 'FAVE' THEN cta_iva ELSE cliente END AS c3,
               'H' AS dh3, CASE tc WHEN 'FAVE' THEN iva ELSE neto + iva END AS i3
        FROM ventas1),

    -- Purchases: 0 to 2 a day, goods or services. Letter C carries no VAT line.
    compras0 AS (
        SELECT d * 16 + s * 4 + 1 AS x, fecha,
               CASE WHEN (d * 16 + s * 4 + 1) * 19 % 23 = 0 THEN 'NCCO' ELSE 'FACO' END AS tc,
               10000 + (d * 16 + s * 4 + 1) * 7919 % 9973 * 97 AS neto
        FROM base WHERE s < d * 104729 % 3),
    compras1 AS (
        SELECT x, fecha, tc, neto,
               CASE WHEN x % 9 = 0 THEN 'C' ELSE 'A' END AS letra,
               CASE x * 7 % 5 WHEN 0 THEN '52010101001' WHEN 1 THEN '52010101002'
                              WHEN 2 THEN '52010101003' ELSE '51010101001' END AS gasto,
               CASE WHEN x * 7 % 5 < 3 THEN '21010101002' ELSE '21010101001' END AS proveedor,
               CASE WHEN x * 31 % 7 = 0 THEN '11030101002' ELSE '11030101001' END AS cta_iva,
               CASE WHEN x % 9 = 0 THEN 0
                    WHEN x * 31 % 7 = 0 THEN (neto * 105 + 500) / 1000
                    ELSE (neto * 21 + 50) / 100 END AS iva
        FROM compras0),
    compras AS (
        SELECT x, 'CPRA' AS sub, tc, letra, printf('%04d', 2 + x * 3 % 7) AS suc, fecha,
               printf('P%04d', 1 + x * 23 % 30) AS cab,
               CASE tc WHEN 'FACO' THEN gasto ELSE proveedor END AS c1,
               'D' AS dh1, CASE tc WHEN 'FACO' THEN neto ELSE neto + iva END AS i1,
               CASE tc WHEN 'FACO' THEN proveedor ELSE gasto END AS c2,
               'H' AS dh2, CASE tc WHEN 'FACO' THEN neto + iva ELSE neto END AS i2,
               CASE WHEN iva > 0 THEN cta_iva END AS c3,
               CASE WHEN iva > 0 THEN CASE tc WHEN 'FACO' THEN 'D' ELSE 'H' END END AS dh3,
               CASE WHEN iva > 0 THEN iva END AS i3
        FROM compras1),

    -- Cash: 1 to 3 receipts or payments a day. Some payments are taxes, posted to an
    -- 8-character account.
    caja0 AS (
        SELECT d * 16 + s * 4 + 2 AS x, fecha,
               5000 + (d * 16 + s * 4 + 2) * 7919 % 9973 * 61 AS importe
        FROM base WHERE s < 1 + d * 5003 % 3),
    caja AS (
        SELECT x, 'CAJA' AS sub,
               CASE WHEN x * 7 % 3 = 0 THEN 'OPAG' ELSE 'RECI' END AS tc,
               'X' AS letra, '0001' AS suc, fecha,
               CASE WHEN x * 7 % 3 <> 0 THEN printf('C%04d', 1 + x * 17 % 40)
                    WHEN x % 5 <> 0 THEN printf('P%04d', 1 + x * 23 % 30) END AS cab,
               CASE WHEN x * 7 % 3 <> 0 THEN '11010101001'
                    WHEN x % 5 = 0 THEN '52010102'
                    WHEN x % 3 = 0 THEN '21010101002' ELSE '21010101001' END AS c1,
               'D' AS dh1, importe AS i1,
               CASE WHEN x * 7 % 3 = 0 THEN '11010101001'
                    WHEN x % 3 = 2 THEN '11020101002' ELSE '11020101001' END AS c2,
               'H' AS dh2, importe AS i2,
               NULL AS c3, NULL AS dh3, NULL AS i3
        FROM caja0),

    -- Bank: a deposit every other working day, bank charges now and then.
    bancos AS (
        SELECT d * 16 + 3 AS x, 'BANC' AS sub, 'DEPO' AS tc, 'X' AS letra, '0000' AS suc, fecha,
               NULL AS cab,
               CASE WHEN d % 4 = 0 THEN '11010201002' ELSE '11010201001' END AS c1,
               'D' AS dh1, 50000 + (d * 16 + 3) * 7919 % 9973 * 113 AS i1,
               '11010101001' AS c2, 'H' AS dh2, 50000 + (d * 16 + 3) * 7919 % 9973 * 113 AS i2,
               NULL AS c3, NULL AS dh3, NULL AS i3
        FROM habiles WHERE d % 2 = 0
        UNION ALL
        SELECT d * 16 + 7, 'BANC', 'NDBA', 'X', '0000', fecha, NULL,
               '52020101001', 'D', 1500 + d * 7 % 900,
               '52020101002', 'D', 600 + d * 13 % 500,
               '11010201001', 'H', 1500 + d * 7 % 900 + 600 + d * 13 % 500
        FROM habiles WHERE d % 10 = 3),

    todos AS (
        SELECT * FROM ventas UNION ALL SELECT * FROM compras
        UNION ALL SELECT * FROM caja UNION ALL SELECT * FROM bancos)
INSERT INTO DEMO_CPTE (N, SUBDIARIO, TC, LETRA, SUCURSAL, FECHA, CABCUENTA,
                       CTA1, DH1, IMP1, CTA2, DH2, IMP2, CTA3, DH3, IMP3, NUMERO, ASIENTO)
SELECT x, sub, tc, letra, suc, fecha, cab, c1, dh1, i1, c2, dh2, i2, c3, dh3, i3,
       -- Voucher numbers run per type, letter and branch. Incoming vouchers carry the
       -- sender's numbers, which do not start at 1.
       printf('%08d', ROW_NUMBER() OVER (PARTITION BY tc, letra, suc ORDER BY fecha, x)
                      + CASE WHEN sub IN ('CPRA', 'BANC') THEN 1000 ELSE 0 END),
       -- Entry numbers run per fiscal year, operative month and register type.
       ROW_NUMBER() OVER (PARTITION BY sub, substr(fecha, 1, 7) ORDER BY fecha, x)
FROM todos;

-- One movement per voucher line. Register type is the sub-journal. Bank movements carry
-- CONTABILIZADO 0 and the others NULL: both mean "not summarised yet".
INSERT INTO MV_ASIENTOS (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], TIPO_REG, FECHA, FECHASUBDIARIO,
        TC, SUCURSAL, NUMERO, LETRA, CABCUENTA, CABIMPORTE, SECUENCIA, CUENTA, [DEBE-HABER], IMPORTE,
        MONEDA, IDCAJAS, UNEGOCIO, DETALLE, ESRESUMEN, CONTABILIZADO, ESAJUSTE, FECHAHORA_GRABACION)
SELECT substr(c.FECHA, 1, 4), CAST(substr(c.FECHA, 6, 2) AS INTEGER), c.ASIENTO, c.SUBDIARIO,
       c.FECHA, c.FECHA, c.TC, c.SUCURSAL, c.NUMERO, c.LETRA, c.CABCUENTA,
       (CASE WHEN c.DH1 = 'D' THEN c.IMP1 ELSE 0 END
        + CASE WHEN c.DH2 = 'D' THEN c.IMP2 ELSE 0 END
        + CASE WHEN c.DH3 = 'D' THEN COALESCE(c.IMP3, 0) ELSE 0 END) / 100.0,
       l.SEC,
       CASE l.SEC WHEN 1 THEN c.CTA1 WHEN 2 THEN c.CTA2 ELSE c.CTA3 END,
       CASE l.SEC WHEN 1 THEN c.DH1 WHEN 2 THEN c.DH2 ELSE c.DH3 END,
       (CASE l.SEC WHEN 1 THEN c.IMP1 WHEN 2 THEN c.IMP2 ELSE c.IMP3 END) / 100.0,
       '   1', '   1', '   1',
       (SELECT t.DESCRIPCION FROM TA_COMPROBANTES t WHERE t.CODIGO = c.TC)
           || ' ' || c.LETRA || ' ' || c.SUCURSAL || '-' || c.NUMERO
           || CASE WHEN c.CABCUENTA IS NULL THEN '' ELSE ' ' || c.CABCUENTA END,
       0,
       CASE WHEN c.SUBDIARIO = 'BANC' THEN 0 END,
       0,
       c.FECHA || printf(' %02d:%02d:00', 9 + c.N % 9, c.N * 7 % 60)
FROM DEMO_CPTE c
     CROSS JOIN (SELECT 1 AS SEC UNION ALL SELECT 2 UNION ALL SELECT 3) l
WHERE (CASE l.SEC WHEN 1 THEN c.CTA1 WHEN 2 THEN c.CTA2 ELSE c.CTA3 END) IS NOT NULL;

-- Last numbers issued of the own voucher types follow the movements.
UPDATE TA_COMPROBANTES SET
    A_ULTIMO_NRO = (SELECT MAX(CAST(m.NUMERO AS INTEGER)) FROM DEMO_CPTE m
                    WHERE m.TC = TA_COMPROBANTES.CODIGO AND m.LETRA = 'A'),
    B_ULTIMO_NRO = (SELECT MAX(CAST(m.NUMERO AS INTEGER)) FROM DEMO_CPTE m
                    WHERE m.TC = TA_COMPROBANTES.CODIGO AND m.LETRA = 'B')
WHERE CODIGO IN ('FAVE', 'NCVE');

UPDATE TA_COMPROBANTES SET
    X_ULTIMO_NRO = (SELECT MAX(CAST(m.NUMERO AS INTEGER)) FROM DEMO_CPTE m
                    WHERE m.TC = TA_COMPROBANTES.CODIGO AND m.LETRA = 'X')
WHERE CODIGO IN ('RECI', 'OPAG');

------------------------------------------------------------------------------------
-- Summary entries already written in January 2026, as the program writes them: the
-- sales of the month (1), the first two days of the daily cash sub-journal (2 and 3),
-- and the bank sub-journal of the month (4), cancelled by its counter-entry (5).
-- Lines condense accounts to their first 6 characters (the sub-heading level of the
-- configured widths), one line per account and side, in account order.
------------------------------------------------------------------------------------

CREATE TABLE DEMO_RESUMEN (
    ID INTEGER PRIMARY KEY, SUBDIARIO TEXT, DESDE TEXT, HASTA TEXT, RESPONSABLE TEXT,
    FECHA_ALTA TEXT, CONTRA_ID INTEGER, CONTRA_ALTA TEXT, CONCEPTO TEXT
);

INSERT INTO DEMO_RESUMEN VALUES
    (1, 'VTAS', '2026-01-01', '2026-01-31', 'CONTADOR GENERAL', '2026-02-02 10:15:00', NULL, NULL, NULL),
    (2, 'CAJA', '2026-01-01', '2026-01-01', 'TESORERIA', '2026-01-01 19:05:00', NULL, NULL, NULL),
    (3, 'CAJA', '2026-01-02', '2026-01-02', 'TESORERIA', '2026-01-02 19:10:00', NULL, NULL, NULL),
    (4, 'BANC', '2026-01-01', '2026-01-31', 'CONTADOR GENERAL', '2026-02-02 10:20:00',
        5, '2026-02-03 09:30:00', 'EXTRACTO INCOMPLETO');

WITH
    renglones AS (
        SELECT r.ID, substr(m.CUENTA, 1, 6) AS CUENTA, m.[DEBE-HABER] AS DH,
               ROUND(SUM(m.IMPORTE), 2) AS IMPORTE
        FROM DEMO_RESUMEN r
             JOIN MA_SUBDIARIOSCOMPROBANTES s ON s.SUBDIARIO = r.SUBDIARIO
             JOIN MV_ASIENTOS m ON m.TC = s.TC AND m.FECHA BETWEEN r.DESDE AND r.HASTA
                               AND m.ESRESUMEN = 0 AND m.PERIODO = substr(r.HASTA, 1, 4)
        GROUP BY r.ID, substr(m.CUENTA, 1, 6), m.[DEBE-HABER]),
    numerados AS (
        SELECT g.CUENTA, g.DH, g.IMPORTE, r.*,
               ROW_NUMBER() OVER (PARTITION BY r.ID ORDER BY g.CUENTA, g.DH) AS SEC,
               ROUND(SUM(CASE WHEN g.DH = 'D' THEN g.IMPORTE ELSE 0 END) OVER (PARTITION BY r.ID), 2) AS CAB,
               substr(r.DESDE, 9, 2) || '/' || substr(r.DESDE, 6, 2) || '/' || substr(r.DESDE, 1, 4) AS DESDE_DMA,
               substr(r.HASTA, 9, 2) || '/' || substr(r.HASTA, 6, 2) || '/' || substr(r.HASTA, 1, 4) AS HASTA_DMA
        FROM renglones g JOIN DEMO_RESUMEN r ON r.ID = g.ID),
    asientos AS (
        -- The summaries.
        SELECT ID AS NRO, SEC, CUENTA, DH, IMPORTE, CAB, HASTA, FECHA_ALTA AS ALTA,
               'Asiento Resumen de (' || SUBDIARIO || ') emitido por ' || RESPONSABLE
                   || ', Periodo ' || DESDE_DMA || '--' || HASTA_DMA AS DETALLE
        FROM numerados
        UNION ALL
        -- The counter-entry: same lines, sides exchanged, under its own number.
        SELECT CONTRA_ID, SEC, CUENTA, CASE DH WHEN 'D' THEN 'H' ELSE 'D' END, IMPORTE, CAB, HASTA,
               CONTRA_ALTA,
               CONCEPTO || '-Periodo: ' || substr(HASTA, 1, 4) || ' (' || DESDE_DMA || '--' || HASTA_DMA
                   || ') ' || SUBDIARIO || ' Asiento ' || substr(HASTA, 6, 2) || '-' || printf('%08d', ID)
        FROM numerados WHERE CONTRA_ID IS NOT NULL)
INSERT INTO MV_ASIENTOS (FECHA, FECHASUBDIARIO, TC, SUCURSAL, NUMERO, LETRA, CABIMPORTE, CUENTA,
        SECUENCIA, IDCAJAS, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO, IMPORTE, [DEBE-HABER], MONEDA,
        TIPO_REG, DETALLE, ESRESUMEN, UNEGOCIO, FECHAHORA_GRABACION)
SELECT HASTA, HASTA, char(255) || 'RS', '0001', printf('%08d', NRO), 'R', CAB, CUENTA,
       SEC, '   1', NRO, CAST(substr(HASTA, 6, 2) AS INTEGER), substr(HASTA, 1, 4), IMPORTE, DH, '   1',
       char(255) || 'RS', substr(DETALLE, 1, 200), 1, '   1', ALTA
FROM asientos;

-- Control records. A counter-entry has none, it marks the cancelled summary ANULADO.
INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, MES_OPERATIVO, PERIODO, ID, FECHA_DESDE, FECHA_HASTA,
        RESPONSABLE, FECHA_ALTA, TC, ANULADO)
SELECT SUBDIARIO, CAST(substr(HASTA, 6, 2) AS INTEGER), CAST(substr(HASTA, 1, 4) AS INTEGER), ID,
       DESDE, HASTA, RESPONSABLE, FECHA_ALTA, NULL,
       CASE WHEN CONTRA_ID IS NULL THEN 0 ELSE 1 END
FROM DEMO_RESUMEN;

-- Stamp the movements of the live summaries. The cancelled one's movements were
-- released by its counter-entry (NULL), so that period can be summarised again.
UPDATE MV_ASIENTOS SET CONTABILIZADO = (
        SELECT r.ID FROM DEMO_RESUMEN r JOIN MA_SUBDIARIOSCOMPROBANTES s ON s.SUBDIARIO = r.SUBDIARIO
        WHERE s.TC = MV_ASIENTOS.TC AND MV_ASIENTOS.FECHA BETWEEN r.DESDE AND r.HASTA
              AND MV_ASIENTOS.PERIODO = substr(r.HASTA, 1, 4) AND r.CONTRA_ID IS NULL)
WHERE ESRESUMEN = 0 AND EXISTS (
        SELECT 1 FROM DEMO_RESUMEN r JOIN MA_SUBDIARIOSCOMPROBANTES s ON s.SUBDIARIO = r.SUBDIARIO
        WHERE s.TC = MV_ASIENTOS.TC AND MV_ASIENTOS.FECHA BETWEEN r.DESDE AND r.HASTA
              AND MV_ASIENTOS.PERIODO = substr(r.HASTA, 1, 4));

DROP TABLE DEMO_RESUMEN;
DROP TABLE DEMO_CPTE;

------------------------------------------------------------------------------------
-- Banks, means of payment, cheques and exchange rates of the journal-line dialogs.
-- Bank codes are right-aligned in 4 characters.
------------------------------------------------------------------------------------

INSERT INTO V_TA_BANCOS (IDBANCO, DESCRIPCION) VALUES
    ('   7', 'BANCO NACION'),
    ('  11', 'BANCO PROVINCIA'),
    ('  14', 'BANCO DEL SUR'),
    ('  72', 'BANCO DEL LITORAL');

-- One account per means of payment: cash, own cheques (Banco Nacion, view type BC),
-- bank debit (Banco Provincia), cheques of others in portfolio, card coupons.
UPDATE MA_CUENTAS SET MedioDePago = 'EF', CodigoOpcional = '01' WHERE CODIGO = '11010101001';
UPDATE MA_CUENTAS SET MedioDePago = 'CH', CodigoOpcional = '02', TIPOVISTA = 'BC' WHERE CODIGO = '11010201001';
UPDATE MA_CUENTAS SET MedioDePago = 'DB', CodigoOpcional = '03', TIPOVISTA = 'BC' WHERE CODIGO = '11010201002';
INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, DADA_DE_BAJA, BIENES, AJUSTE, MedioDePago, CodigoOpcional) VALUES
    ('11010101010', 'CHEQUES DE TERCEROS EN CARTERA',       0, 0, 0, 0, 'CH', '04'),
    ('11010101011', 'CUPONES DE TARJETAS A COBRAR',         0, 0, 0, 0, 'TJ', '05');

-- Enabled cheque books of the own-cheque banks, and two own cheques already signed.
INSERT INTO V_TA_CTRL_CHEQUERAS (IDBANCO, SERIE, TALONARIO, Numero_Desde, Numero_Hasta) VALUES
    ('   7', 'A', 1, 1, 500),
    ('   7', 'A', 2, 1001, 1500),
    ('  11', 'B', 1, 1, 200);

INSERT INTO V_ChequesFirmados (CUENTA, NroComprobanteBancario) VALUES
    ('11010201001', 'A-101'),
    ('11010201001', 'A-102');

-- Cheques of others received with the first three collection receipts, held in
-- portfolio; the receipts' debit lines carry the cheque number and bank.
INSERT INTO V_ChequesEnCartera (IdBanco, NroComprobanteBancario, Importe, Vencimiento, Clearing,
        ChPropio, Cuenta, TC, Sucursal, Numero, Letra)
SELECT CASE n WHEN 1 THEN '   7' WHEN 2 THEN '  11' ELSE '  14' END,
       CASE n WHEN 1 THEN 'A-1234' WHEN 2 THEN 'B-5678' ELSE 'C-9012' END,
       IMPORTE, date(FECHA, '+' || (30 * n) || ' days'), 24 * n, 0, '11010101010',
       TC, SUCURSAL, NUMERO, LETRA
FROM (SELECT ROW_NUMBER() OVER (ORDER BY FECHA, NUMERO) AS n, * FROM MV_ASIENTOS
      WHERE TC = 'RECI' AND [DEBE-HABER] = 'D' AND ESRESUMEN = 0)
WHERE n <= 3;

UPDATE MV_ASIENTOS SET
    NroComprobanteBancario = (SELECT c.NroComprobanteBancario FROM V_ChequesEnCartera c
        WHERE c.TC = MV_ASIENTOS.TC AND c.Sucursal = MV_ASIENTOS.SUCURSAL
              AND c.Numero = MV_ASIENTOS.NUMERO AND c.Letra = MV_ASIENTOS.LETRA),
    IdBanco = (SELECT c.IdBanco FROM V_ChequesEnCartera c
        WHERE c.TC = MV_ASIENTOS.TC AND c.Sucursal = MV_ASIENTOS.SUCURSAL
              AND c.Numero = MV_ASIENTOS.NUMERO AND c.Letra = MV_ASIENTOS.LETRA)
WHERE [DEBE-HABER] = 'D' AND ESRESUMEN = 0 AND EXISTS (SELECT 1 FROM V_ChequesEnCartera c
        WHERE c.TC = MV_ASIENTOS.TC AND c.Sucursal = MV_ASIENTOS.SUCURSAL
              AND c.Numero = MV_ASIENTOS.NUMERO AND c.Letra = MV_ASIENTOS.LETRA);

-- Three currencies and one rate row per day from 2025 to 2027.
INSERT INTO TA_MONEDAS (CODIGO, DESCRIPCION) VALUES
    ('   1', 'PESOS'),
    ('   2', 'DOLARES'),
    ('   3', 'EUROS');

WITH RECURSIVE dias(d) AS (SELECT 0 UNION ALL SELECT d + 1 FROM dias WHERE d < 1094)
INSERT INTO TA_COTIZACION (ID, FECHA_HORA, MONEDA1, MONEDA2, MONEDA3)
SELECT d + 1, date('2025-01-01', '+' || d || ' days'), 1,
       (100000 + d * 50) / 100.0, (108000 + d * 57) / 100.0
FROM dias;

------------------------------------------------------------------------------------
-- Additional data of customer and supplier accounts: customers see the three optional
-- commercial fields, suppliers only the purchase/sale condition.
------------------------------------------------------------------------------------

UPDATE MA_CUENTAS SET TIPOVISTA = 'CL' WHERE CODIGO LIKE '11020101%' AND TITULO = 0;
UPDATE MA_CUENTAS SET TIPOVISTA = 'PR' WHERE CODIGO LIKE '21010101%' AND TITULO = 0;
INSERT INTO TA_RANGOS_DATOS_ADIC ([CUENTA-DESDE], [CUENTA-HASTA], VISTA, DESCRIPCION) VALUES
    ('11020101001', '11020101999', 'CLIENTES', 'CLIENTES'),
    ('21010101001', '21010101999', 'PROVEEDORES', 'PROVEEDORES');
INSERT INTO TA_VISTAS (NOMBRE, CAMPO, TIPOVISTA) VALUES
    ('CLIENTES', 'Condición de Compra Venta', 'CL'),
    ('CLIENTES', 'Limite de Crédito', 'CL'),
    ('CLIENTES', 'Categoría', 'CL'),
    ('PROVEEDORES', 'Condición de Compra Venta', 'PR');

INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION) VALUES
    ('B', 'BUENOS AIRES'), ('C', 'CIUDAD DE BUENOS AIRES'), ('S', 'SANTA FE'), ('X', 'CORDOBA');
INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES
    ('AR', 'ARGENTINA'), ('UY', 'URUGUAY'), ('CL', 'CHILE');
INSERT INTO TA_TIPODOCUMENTO (CODIGO, DESCRIPCION) VALUES
    ('80', 'CUIT'), ('86', 'CUIL'), ('96', 'DNI');
INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES
    ('1', 'RESPONSABLE INSCRIPTO'), ('4', 'EXENTO'), ('5', 'CONSUMIDOR FINAL'), ('6', 'MONOTRIBUTO');
INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, DESCRIPCION) VALUES
    ('1', 'CONTADO'), ('2', 'CUENTA CORRIENTE 30 DIAS'), ('3', 'CUENTA CORRIENTE 60 DIAS');
INSERT INTO V_TA_CATEGORIA (IDCATEGORIA, DESCRIPCION) VALUES
    ('A', 'MAYORISTA'), ('B', 'MINORISTA');
INSERT INTO V_TA_MOTIVOVTA (IDMOTIVOVTA, DESCRIPCION) VALUES
    ('1', 'VENTA DE MERCADERIAS'), ('2', 'SERVICIOS');
INSERT INTO V_TA_MOTIVOCPRA (IDMOTIVOCPRA, DESCRIPCION) VALUES
    ('1', 'COMPRA DE MERCADERIAS'), ('2', 'GASTOS');
INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES
    ('1', 'JUAN PEREZ'), ('2', 'MARIA GOMEZ');
INSERT INTO V_MA_PRECIOSCAB (IDLISTA, TIPOLISTA, DESCRIPCION) VALUES
    ('1', 'V', 'LISTA MINORISTA'), ('2', 'V', 'LISTA MAYORISTA'), ('3', 'C', 'LISTA DE COMPRAS');

-- Codes of lookup tables are stored right-aligned in four places, as the account window
-- and the suite's other programs store them; free texts as typed.
INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, CALLE, NUMERO, CPOSTAL, LOCALIDAD, PROVINCIA, PAIS,
        TELEFONO, DOCUMENTO_TIPO, NUMERO_DOCUMENTO, IVA, MAIL, IDCOND_CPRA_VTA, LIMITE_CREDITO,
        IDCATEGORIA, IDVENDEDOR, IDLISTA, CLASE, FECHAHORA_GRABACION, P_RUBRO, P_CUPO, P_ALTA) VALUES
    ('11020101001', 'ANA LOPEZ', 'AV. CORRIENTES', '1234', 'C1043', 'CABA', '   C', '  AR',
        '011-4321-0000', '  80', '30-71234567-9', '   1', 'ventas@cliente.ar', '   2', 150000,
        '   A', '   1', '   2', '1', '05/01/26 10:30', 'ALMACEN', 50000, '2024-03-01'),
    ('21010101001', 'CARLOS DIAZ', 'SAN MARTIN', '850', 'S2000', 'ROSARIO', '   S', '  AR',
        '0341-420-0000', '  80', '30-70987654-1', '   1', 'info@proveedor.ar', '   3', NULL,
        NULL, NULL, NULL, '2', '05/01/26 10:45', 'MAYORISTA', NULL, '2023-08-15');
